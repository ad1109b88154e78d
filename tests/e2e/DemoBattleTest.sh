#!/usr/bin/env bash
# The editor's battle test on the demo: "BattleTest HideTitle Window 3"
# fights the Bog Warden with the database's test party. The input picks
# Auto whenever the party is asked (down, then decision, over and over), so
# the battle runs to its end, after which the player ends by itself as the
# editor expects. A troop argument that is no troop ends the run with the
# error message instead.
# Usage: DemoBattleTest.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

limit=12000
for ((frame = 60; frame < limit; frame += 40)); do
    echo "$frame tap down"
    echo "$((frame + 8)) tap decision"
done >"$work/auto.input"

status=0
timeout -k 5 240 "$player" BattleTest HideTitle Window 3 --headless --game "$demo" --frames "$limit" --seed 11 \
    --input "$work/auto.input" --dump-state "$work/battle.json" >"$work/battle.out" 2>"$work/battle.err" || status=$?
if [ "$status" -ne 0 ]; then
    echo "the battle test exited with status $status"; cat "$work/battle.err"; exit 1
fi
/usr/bin/python3 - "$work/battle.json" "$limit" <<'CHECK' || { echo "state dump:"; cat "$work/battle.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
limit = int(sys.argv[2])
assert state["frame"] < limit, "the player ran on after the battle: %d frames" % state["frame"]
# The end of a battle test hands over to the game-over scene, and the loop ends.
assert state["scene"] == 7, state["scene"]
assert [(m["id"], m["level"]) for m in state["party"]] == [(1, 5), (2, 5)], state["party"]
tonic = [item["count"] for item in state["items"] if item["id"] == 1]
assert tonic and 90 <= tonic[0] <= 99, state["items"]
CHECK

for troop in abc 99; do
    status=0
    timeout -k 5 60 "$player" BattleTest HideTitle Window "$troop" --headless --game "$demo" --frames 200 \
        >"$work/wrong.out" 2>"$work/wrong.err" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Invalid Monsters Group" "$work/wrong.err"; then
        echo "troop \"$troop\": status $status"; cat "$work/wrong.err"; exit 1
    fi
done
echo "battle test: the Warden's battle runs to its end and the player stops; a wrong troop is refused"
