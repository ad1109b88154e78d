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
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../fixtures/golden
rm -rf "$work" && mkdir -p "$work"

run() {
    local name=$1 frames=$2
    shift 2
    timeout -k 5 120 "$player" --headless --game "$demo" --frames "$frames" --seed 7 \
        --input "$here/DemoEncounter.input" --dump-state "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

# Expected: the scene, then the gold.
check_state() {
    /usr/bin/python3 - "$work/$1.json" "$2" "$3" <<'CHECK' || { echo "state dump $1:"; cat "$work/$1.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
assert state["scene"] == int(sys.argv[2]), state["scene"]
assert state["gold"] == int(sys.argv[3]), state["gold"]
assert state["mapId"] == 1, state["mapId"]
assert all(member["hp"] > 0 for member in state["party"]), state["party"]
CHECK
}

run battle 1488 --screenshot "1237:$work/command.png" --screenshot "1487:$work/message.png"
check_state battle 2 0

# Two wisps give 12 gold each; the run goes on well past the return.
run won 2587
check_state won 0 24

for picture in 1237_command:command 1487_message:message; do
    if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
        cp "$work/${picture##*:}.png" "$golden/demo_encounter_${picture%%:*}.png"
    fi
    /usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_encounter_${picture%%:*}.png" "$work/${picture##*:}.png"
done
echo "demo encounter: a random battle starts on the walk, is fought and won, and the party is back in town with the gold"
