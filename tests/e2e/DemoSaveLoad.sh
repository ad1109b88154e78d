#!/usr/bin/env bash
# Saving and loading through the screens (DemoSaveLoad.input): a new game
# chosen on the title, three saves at the plaza's lantern into slots 1 to 3,
# a reset with F12, continue on the title and slot 3 loaded. The
# state dump must show the party back at the lantern; the title (continue
# greyed before any save) and the load screen with its three filled slots
# must match the golden pictures. The game runs from a copy of the demo, so
# its saves never reach the demo folder. With VANDREL_UPDATE_GOLDEN=1 the
# pictures are written anew (look at them).
# Usage: DemoSaveLoad.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
cp -r "$demo" "$work/game"
rm -f "$work"/game/Save*.lsd

game=$work/game input=$here/DemoSaveLoad.input limit=180
run loaded 1518 --screenshot "369:$work/title.png" --screenshot "1368:$work/load.png"

for slot in 01 02 03; do
    [ -s "$work/game/Save$slot.lsd" ] || { echo "no Save$slot.lsd"; ls "$work/game"; exit 1; }
done
[ ! -e "$work/game/Save04.lsd" ] || { echo "a fourth save was written"; exit 1; }

# After loading: the map, at the lantern (15, 10) facing it (down), with the
# opening's switch 3 on as it was when saved.
check_state loaded <<'CHECK'
assert state["scene"] == 0, state["scene"]
assert (state["mapId"], state["partyX"], state["partyY"], state["partyFacing"]) == (1, 15, 10, 2), state
assert [m["name"] for m in state["party"]] == ["Maren", "Tobin"], state["party"]
assert 3 in state["switches"], state["switches"]
CHECK

compare_golden demo_saveload 0369_title:title 1368_load:load
echo "demo save and load: three slots saved, slot 3 loaded after a reset"
