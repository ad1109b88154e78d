#!/usr/bin/env bash
# The player runs the demo headless for 719 frames, choosing New Game on the
# title at frame 370, and the same run twice writes the same screenshot and
# state dump byte for byte. The new game has begun: the screenshot shows the
# start of the town as the golden picture does, and the dump shows the demo's starting party as its database sets it
# up, standing at the map tree's start position. With VANDREL_UPDATE_GOLDEN=1
# the golden picture is written anew (look at it).
# Usage: HeadlessDemoRun.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
# The logos end and the title's window has opened by frame 370.
echo "370 tap decision" >"$work/new_game.input"

input=$work/new_game.input limit=60
# A new game's first frames, the last one's picture in $work/NAME.png.
start() {
    run "$1" 719 --screenshot "718:$work/$1.png"
    [ -s "$work/$1.png" ] || { echo "run $1 wrote no screenshot"; exit 1; }
}

start a
start b
cmp "$work/a.png" "$work/b.png"
cmp "$work/a.json" "$work/b.json"
/usr/bin/python3 "$here/ComparePictures.py" shows "$work/a.png"
compare_golden demo_start 0718:a
grep -q '"frame": 719' "$work/a.json" || { echo "state dump of a 719-frame run:"; cat "$work/a.json"; exit 1; }
check_state a <<'CHECK'
assert state["gold"] == 0, state["gold"]
assert [(m["id"], m["name"], m["level"]) for m in state["party"]] == [(1, "Maren", 1), (2, "Tobin", 2)], state["party"]
assert all(m["hp"] > 0 and m["sp"] >= 0 for m in state["party"]), state["party"]
assert state["items"] == [], state["items"]
assert state["scene"] == 0, state["scene"]
assert (state["mapId"], state["partyX"], state["partyY"]) == (1, 10, 6), state
assert (state["partyFacing"], state["vehicle"]) == (2, 0), state
CHECK
echo "headless demo run: deterministic"
