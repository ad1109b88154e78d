#!/usr/bin/env bash
# The demo's boss battle (DemoBoss.input, seed 7): in a test play the hero
# talks to the Bog Warden in Mire Hollow, which starts the battle against
# troop 3 with result cases of its own. At turn 2 the troop's page has the
# Warden call out and two hidden wisps appear; the level 1 and 2 party is
# beaten, and the event's defeat case runs: its line shows on the map, and
# once it is dismissed the party is fully healed, still in the hollow, with
# the Warden's switch 4 off. A second run (DemoBossEscape.input) escapes at
# once and gets the escape case's line instead. Walking there through random encounters would
# make the run long and fragile, so a copy of the demo starts the new game
# on the tile below the Warden (vandrel-kit dumps the map tree, the start
# moves, vandrel-kit builds it again). Pictures of the page's line and of the
# wisps appearing are compared with golden pictures; with
# VANDREL_UPDATE_GOLDEN=1 they are written anew (look at them).
# Usage: DemoBoss.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
kit=$(dirname "$player")/vandrel-kit
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../fixtures/golden
rm -rf "$work" && mkdir -p "$work"

cp -r "$demo" "$work/game"
"$kit" dump "$work/game/VANDREL.lmt" >"$work/tree.json"
/usr/bin/python3 - "$work/tree.json" <<'MOVE'
import json, sys
tree = json.load(open(sys.argv[1]))
assert tree["entries"][3]["name"] == "Mire Hollow", tree["entries"][3]["name"]
tree["startPosition"].update(partyMapId=4, partyX=10, partyY=4)
json.dump(tree, open(sys.argv[1], "w"))
MOVE
"$kit" build "$work/tree.json" "$work/game/VANDREL.lmt"

run() {
    local input=$1 name=$2 frames=$3
    shift 3
    timeout -k 5 200 "$player" TestPlay HideTitle --headless --game "$work/game" --frames "$frames" --seed 7 \
        --input "$here/$input.input" --dump-state "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

# Expected: the map's message lines (JSON), then the party's HP (JSON).
check_state() {
    /usr/bin/python3 - "$work/$1.json" "$2" "$3" <<'CHECK' || { echo "state dump $1:"; cat "$work/$1.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
assert state["scene"] == 0, state["scene"]
assert (state["mapId"], state["partyX"], state["partyY"]) == (4, 10, 4), state
assert 4 not in state["switches"], state["switches"]
assert state["gold"] == 0 and state["items"] == [], state
assert state["message"] == json.loads(sys.argv[2]), state["message"]
assert [m["hp"] for m in state["party"]] == json.loads(sys.argv[3]), state["party"]
CHECK
}

# Back on the map after the defeat, the defeat case's line is shown and the
# party still down; the victory case's line and switch never come.
run DemoBoss defeated 4990 --screenshot "684:$work/turn2_line.png" --screenshot "688:$work/wisps.png"
check_state defeated '["You wake at the edge of the hollow, aching."]' '[0, 0]'
# Once it is dismissed the case heals everyone fully (Maren 40, Tobin 43).
run DemoBoss healed 5060
check_state healed '[]' '[40, 43]'
# Escaped on the first command (DemoBossEscape.input): the escape case's
# line, nobody hurt, and nothing left once it is dismissed.
run DemoBossEscape escaped 690
check_state escaped '["You slip away into the dark."]' '[40, 43]'
run DemoBossEscape away 760
check_state away '[]' '[40, 43]'

for picture in 0684_turn2_line:turn2_line 0688_wisps:wisps; do
    if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
        cp "$work/${picture##*:}.png" "$golden/demo_boss_${picture%%:*}.png"
    fi
    /usr/bin/python3 "$here/ComparePictures.py" same "$golden/demo_boss_${picture%%:*}.png" "$work/${picture##*:}.png"
done
echo "demo boss: the Warden calls out at turn 2 and the wisps appear; the party falls, wakes healed in the hollow and the Warden stays; an escape takes the escape case"
