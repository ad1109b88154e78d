#!/usr/bin/env bash
# A scripted walk through the demo town: the hero walks from the start past
# the plaza to the river, boards the boat, crosses the river and steps off on
# the far bank (DemoWalk.input). The screen at three frames must match the
# golden pictures pixel for pixel, and the state dump must show the boat ridden
# midway and the hero on foot at the end of the path. With
# VANDREL_UPDATE_GOLDEN=1 the pictures are written anew (look at them).
# Usage: DemoWalk.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
input=$here/DemoWalk.input

# Expected: map, column, row, facing (0 up, 1 right, 2 down, 3 left), vehicle (0 on foot, 1 boat).
expect() {
    check_state "$1" "$2" "$3" "$4" "$5" "$6" <<'CHECK'
expected = [int(v) for v in sys.argv[2:]]
actual = [state["mapId"], state["partyX"], state["partyY"], state["partyFacing"], state["vehicle"]]
assert state["scene"] == 0, state["scene"]
assert actual == expected, (actual, expected)
CHECK
}

# Aboard on the river: boarding turns the party to face left.
run aboard 848
expect aboard 1 21 12 3 1

run walk 988 --screenshot "768:$work/town.png" --screenshot "847:$work/aboard.png" \
    --screenshot "987:$work/far_bank.png"
expect walk 1 26 10 1 0
compare_golden demo_walk 0768_town:town 0847_aboard:aboard 0987_far_bank:far_bank
echo "demo walk: on foot, by boat and on foot again"
