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
source "$(dirname "$0")/Helpers.sh"

input=$here/DemoShop.input
run shop 1007 --screenshot "877:$work/shop.png"
check shop 'state["scene"] == 0 and state["message"] == ["Maybe next time."] and state["gold"] == 0'
check shop '[item for item in state["items"] if item["count"] > 0] == []'

input=$here/DemoName.input
run name 1027 --screenshot "952:$work/name.png"
check name 'state["scene"] == 0 and [m["name"] for m in state["party"]] == ["MarA", "Tobin"]'

# A new game names the hero in its opening: "Maren" erased and "Ada"
# typed (DemoOpeningName.input); Done ends the opening, whose switch 3 is on.
input=$here/DemoOpeningName.input
run opening 800 --screenshot "750:$work/opening.png"
check opening 'state["scene"] == 0 and [m["name"] for m in state["party"]] == ["Ada", "Tobin"] and state["switches"] == [3]'

input=$here/DemoDebug.input
words=(TestPlay)
run debug 477 --screenshot "372:$work/map_before.png" \
    --screenshot "407:$work/debug.png" --screenshot "467:$work/map_after.png"
check debug 'state["scene"] == 0 and 1 in state["switches"] and 2 not in state["switches"]'
# The map changed at once: the pictures before and after differ.
if /usr/bin/python3 "$here/ComparePictures.py" same "$work/map_before.png" "$work/map_after.png" >/dev/null; then
    echo "the map did not change after switch 1 was turned on"; exit 1
fi

compare_golden demo_opening 0750_named:opening
compare_golden demo_shop 0877_buy_list:shop
compare_golden demo_name 0952_done:name
compare_golden demo_debug 0407_switch_on:debug
echo "demo shop, name input and debug screen: browsed, renamed, switched"
