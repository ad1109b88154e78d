#!/usr/bin/env bash
# The townsfolk who open other scenes (DemoScenes*.input): the innkeeper
# asks with the price, the gold window and greyed stay (the party has no
# gold), refuses the stay with the buzzer and says his parting word after
# "Not now" (golden picture of the dialogue); the shopkeeper opens the shop,
# the save lantern the save screen and the scribe name input, each seen as
# the scene in the state dump. With VANDREL_UPDATE_GOLDEN=1 the picture is
# written anew (look at it).
# Usage: DemoScenes.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"

# Expected: the scene number, then the message lines as a JSON list.
expect() {
    check_state "$1" "$2" "$3" <<'CHECK'
assert state["scene"] == int(sys.argv[2]), state["scene"]
assert state["message"] == json.loads(sys.argv[3]), state["message"]
assert state["gold"] == 0, state["gold"]
CHECK
}

inn='["\\$A bed for the night costs\u000110G.", "Will you stay?", "  \\C[3]Stay", "  \\C[0]Not now"]'
input=$here/DemoScenes.input
run inn 827 --screenshot "826:$work/inn.png"
expect inn 0 "$inn"
run buzzer 852
expect buzzer 0 "$inn"
run leave 957
expect leave 0 '["The door is always open."]'
run shop 1107
expect shop 3 '[]'

input=$here/DemoScenesSave.input
run save 927
expect save 5 '[]'
input=$here/DemoScenesName.input
run name 907
expect name 4 '[]'

compare_golden demo_scenes 0826_inn:inn
echo "demo scenes: the inn asks and parts, the shop, the save screen and name input open"
