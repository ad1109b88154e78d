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
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../fixtures/golden
rm -rf "$work" && mkdir -p "$work"

run() {
    local name=$1 input=$2 frames=$3
    shift 3
    timeout -k 5 120 "$player" --headless --game "$demo" --frames "$frames" --seed 7 \
        --input "$here/$input" --dump-state "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

# Expected: the scene number, then the message lines as a JSON list.
check_state() {
    /usr/bin/python3 - "$work/$1.json" "$2" "$3" <<'CHECK' || { echo "state dump $1:"; cat "$work/$1.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
assert state["scene"] == int(sys.argv[2]), state["scene"]
assert state["message"] == json.loads(sys.argv[3]), state["message"]
assert state["gold"] == 0, state["gold"]
CHECK
}

inn='["\\$A bed for the night costs\u000110G.", "Will you stay?", "  \\C[3]Stay", "  \\C[0]Not now"]'
run inn DemoScenes.input 827 --screenshot "826:$work/inn.png"
check_state inn 0 "$inn"
run buzzer DemoScenes.input 852
check_state buzzer 0 "$inn"
run leave DemoScenes.input 957
check_state leave 0 '["The door is always open."]'
run shop DemoScenes.input 1107
check_state shop 3 '[]'

run save DemoScenesSave.input 927
check_state save 5 '[]'
run name DemoScenesName.input 907
check_state name 4 '[]'

if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
    cp "$work/inn.png" "$golden/demo_scenes_0826_inn.png"
fi
/usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_scenes_0826_inn.png" "$work/inn.png"
echo "demo scenes: the inn asks and parts, the shop, the save screen and name input open"
