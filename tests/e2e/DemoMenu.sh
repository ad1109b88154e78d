#!/usr/bin/env bash
# The main menu in the demo (DemoMenu.input): the hero takes a Hearth Seed
# from the basket by the bridge, opens the menu with cancel, chooses the
# seed from the item list and uses it on Maren; the target screen shows
# her new maximum HP and the count gone to 0 (golden picture), the state
# dump shows the seed held while she is chosen and spent afterwards, and
# the menu returns to the town. With VANDREL_UPDATE_GOLDEN=1 the picture is
# written anew (look at it).
# Usage: DemoMenu.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../fixtures/golden
rm -rf "$work" && mkdir -p "$work"

run() {
    local name=$1 frames=$2
    shift 2
    timeout -k 5 120 "$player" --headless --game "$demo" --frames "$frames" --seed 7 \
        --input "$here/DemoMenu.input" --dump-state "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

# Expected: the scene number, then the items as a JSON list.
check_state() {
    /usr/bin/python3 - "$work/$1.json" "$2" "$3" <<'CHECK' || { echo "state dump $1:"; cat "$work/$1.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
assert state["scene"] == int(sys.argv[2]), state["scene"]
assert state["items"] == json.loads(sys.argv[3]), state["items"]
# A seed raises the maximum, not the HP itself.
assert [(m["name"], m["hp"]) for m in state["party"]] == [("Maren", 40), ("Tobin", 43)], state["party"]
CHECK
}

run chosen 1017
check_state chosen 1 '[{"id": 6, "count": 1}]'
run used 1047 --screenshot "1046:$work/used.png"
check_state used 1 '[]'
run back 1187
check_state back 0 '[]'

if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
    cp "$work/used.png" "$golden/demo_menu_1046_used.png"
fi
/usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_menu_1046_used.png" "$work/used.png"
echo "demo menu: a seed from the basket is used on Maren from the item list and the menu returns to the town"
