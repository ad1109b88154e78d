#!/usr/bin/env bash
# Talking in the demo town (DemoTalk.input): the hero walks to the merchant
# and presses the decision key; his message shows on the screen (golden
# picture) and in the state dump. Then the hero crosses the bridge to the
# chest, which gives a Herb Tonic and 25 G once and is empty when opened again. In a
# run of its own (DemoSign.input) the hero reads the sign by the river, and in
# another (DemoJoin.input) Corin the bridge guard is asked along and joins. With
# VANDREL_UPDATE_GOLDEN=1 the pictures are written anew (look at them).
# Usage: DemoTalk.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"

seed=1
input=$here/DemoTalk.input
# Expected: the message lines as a JSON list, then the items as a JSON list.
expect() {
    check_state "$1" "$2" "$3" <<'CHECK'
assert state["scene"] == 0, state["scene"]
assert state["message"] == json.loads(sys.argv[2]), state["message"]
assert state["items"] == json.loads(sys.argv[3]), state["items"]
# The chest's 25 G come with its item, once; nothing else pays on the way.
assert state["gold"] == (25 if state["items"] else 0), state["gold"]
CHECK
}

run merchant 747 --screenshot "746:$work/merchant.png"
expect merchant '["Fresh goods from the harbour!"]' '[]'

run chest 1017 --screenshot "1016:$work/chest.png"
expect chest '["You found a Herb Tonic and 25 G!"]' '[{"id": 1, "count": 1}]'

run empty 1117
expect empty '["The chest is empty."]' '[{"id": 1, "count": 1}]'

input=$here/DemoSign.input
run sign 817
expect sign '["HARBOUR GREEN", "Boats wait by the river.", "Please close the gates."]' '[]'

# Asked along, the guard joins as the third member (level 2 by the database),
# turns switch 7 on and leaves his post free; the menu then lists him.
input=$here/DemoJoin.input
run ask 900 --screenshot "899:$work/ask.png"
run join 1050 --screenshot "1049:$work/join.png"
/usr/bin/python3 - "$work/ask.json" "$work/join.json" <<'CHECK' || { echo "state dumps ask, join:"; cat "$work/ask.json" "$work/join.json"; exit 1; }
import json, sys
ask, join = (json.load(open(name)) for name in sys.argv[1:3])
assert ask["message"] == ["\\C[2]Corin\\C[0]: Wisps haunt the hollow.", "Shall I come along with you?",
                          "  Come along", "  Keep the bridge"], ask["message"]
assert [m["id"] for m in ask["party"]] == [1, 2], ask["party"]
assert 7 not in ask["switches"], ask["switches"]
assert join["scene"] == 1, join["scene"]
assert join["party"][2] == {"id": 3, "name": "Corin", "level": 2, "hp": 43, "sp": 43}, join["party"]
assert [m["id"] for m in join["party"]] == [1, 2, 3], join["party"]
assert 7 in join["switches"], join["switches"]
assert (join["partyX"], join["partyY"]) == (20, 11), (join["partyX"], join["partyY"])
CHECK

compare_golden demo_talk 0746_merchant:merchant 1016_chest:chest 0899_ask:ask 1049_join:join
echo "demo talk: the merchant speaks, the chest gives its item once, the sign reads and the guard joins"
