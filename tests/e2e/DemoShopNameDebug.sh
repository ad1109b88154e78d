#!/usr/bin/env bash
# The shop, name input and the debug screen on the demo. The shopkeeper's
# shop shows its goods greyed (the party has no gold), answers a purchase
# with the buzzer and, left without a deal, lets his event say "Maybe next
# time." (DemoShop.input). The scribe's name input starts from "Maren"; two
# cells removed, an "A" added and Done make her "MarA" (DemoName.input). A
# test play opens the debug screen with F9, turns switch 1 on and leaves it
# with F9 still held: the map is back, Old Hanne shows her second page at
# once, and the screen did not open again (DemoDebug.input). Golden pictures
# of the three screens; VANDREL_UPDATE_GOLDEN=1 writes them anew (look at
# them). The opening's own name input is used to call the hero "Ada"
# (DemoOpeningName.input), with a golden picture of the name before Done.
# Usage: DemoShopNameDebug.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../fixtures/golden
rm -rf "$work" && mkdir -p "$work"

run() {
    local name=$1 input=$2 frames=$3
    shift 3
    timeout -k 5 120 "$player" "$@" --headless --game "$demo" --frames "$frames" --seed 7 \
        --input "$here/$input" --dump-state "$work/$name.json" \
        >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

# A Python expression over the state dump `state` that must hold.
check() {
    /usr/bin/python3 - "$work/$1.json" "$2" <<'CHECK' || { echo "state dump $1:"; cat "$work/$1.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
assert eval(sys.argv[2]), sys.argv[2]
CHECK
}

run shop DemoShop.input 1007 --screenshot "877:$work/shop.png"
check shop 'state["scene"] == 0 and state["message"] == ["Maybe next time."] and state["gold"] == 0'
check shop '[item for item in state["items"] if item["count"] > 0] == []'

run name DemoName.input 1027 --screenshot "952:$work/name.png"
check name 'state["scene"] == 0 and [m["name"] for m in state["party"]] == ["MarA", "Tobin"]'

# A new game names the hero in its opening: "Maren" erased and "Ada"
# typed (DemoOpeningName.input); Done ends the opening, whose switch 3 is on.
run opening DemoOpeningName.input 800 --screenshot "750:$work/opening.png"
check opening 'state["scene"] == 0 and [m["name"] for m in state["party"]] == ["Ada", "Tobin"] and state["switches"] == [3]'

run debug DemoDebug.input 477 TestPlay --screenshot "372:$work/map_before.png" \
    --screenshot "407:$work/debug.png" --screenshot "467:$work/map_after.png"
check debug 'state["scene"] == 0 and 1 in state["switches"] and 2 not in state["switches"]'
# The map changed at once: the pictures before and after differ.
if /usr/bin/python3 "$here/ComparePictures.py" same "$work/map_before.png" "$work/map_after.png" >/dev/null; then
    echo "the map did not change after switch 1 was turned on"; exit 1
fi

if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
    cp "$work/shop.png" "$golden/demo_shop_0877_buy_list.png"
    cp "$work/name.png" "$golden/demo_name_0952_done.png"
    cp "$work/debug.png" "$golden/demo_debug_0407_switch_on.png"
    cp "$work/opening.png" "$golden/demo_opening_0750_named.png"
fi
/usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_opening_0750_named.png" "$work/opening.png"
/usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_shop_0877_buy_list.png" "$work/shop.png"
/usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_name_0952_done.png" "$work/name.png"
/usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_debug_0407_switch_on.png" "$work/debug.png"
echo "demo shop, name input and debug screen: browsed, renamed, switched"
