#!/usr/bin/env bash
# A random battle in the demo town (DemoEncounter.input): the hero walks the
# row of houses until the encounter starts a battle with two Marsh Wisps,
# fights it through with decision taps, and is back on the map with the
# spoils. Pictures of the command phase and of a message mid-turn are
# compared with golden pictures; state dumps check the scene, the map and
# the gold won. With VANDREL_UPDATE_GOLDEN=1 the pictures are written anew
# (look at them).
# Usage: DemoEncounter.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
input=$here/DemoEncounter.input

# Expected: the scene, then the gold.
expect() {
    check_state "$1" "$2" "$3" <<'CHECK'
assert state["scene"] == int(sys.argv[2]), state["scene"]
assert state["gold"] == int(sys.argv[3]), state["gold"]
assert state["mapId"] == 1, state["mapId"]
assert all(member["hp"] > 0 for member in state["party"]), state["party"]
CHECK
}

run battle 1488 --screenshot "1237:$work/command.png" --screenshot "1487:$work/message.png"
expect battle 2 0

# Two wisps give 12 gold each; the run goes on well past the return.
run won 2587
expect won 0 24

compare_golden demo_encounter 1237_command:command 1487_message:message
echo "demo encounter: a random battle starts on the walk, is fought and won, and the party is back in town with the gold"
