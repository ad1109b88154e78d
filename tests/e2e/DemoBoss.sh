#!/usr/bin/env bash
# The demo's boss battle (DemoBoss.input, seed 7): in a test play the hero
# talks to the Bog Warden in Mire Hollow, which starts the battle against
# troop 3 with result cases of its own. At turn 2 the troop's page has the
# Warden call out and two hidden wisps appear; the level 1 and 2 party is
# beaten, and the event's defeat case runs: the party wakes fully healed at
# the hollow's edge by the stairs, where the case's line shows, with the
# Warden's switch 4 off. A second run (DemoBossEscape.input) escapes at
# once and gets the escape case's line instead. A third (DemoBossVictory.input)
# brings the party a player has after a few random battles in the hollow
# and a visit to the shop: both at level 3, Maren with the staff and the
# buckler, Tobin with the spear. It wins: the victory case's line shows,
# then switch 4 is on, the Warden is gone from the alcove and the party
# holds the Warden's gold and the staff it drops. Walking there through random encounters would
# make the run long and fragile, so a copy of the demo starts the new game
# on the tile below the Warden (vandrel-kit dumps the map tree, the start
# moves, vandrel-kit builds it again). Pictures of the page's line and of the
# wisps appearing are compared with golden pictures; with
# VANDREL_UPDATE_GOLDEN=1 they are written anew (look at them).
# Usage: DemoBoss.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
kit=$(dirname "$player")/vandrel-kit
source "$(dirname "$0")/Helpers.sh"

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

words=(TestPlay HideTitle)
limit=200
# play INPUT NAME FRAMES [OPTIONS...]: a run of INPUT.input on the copy
# $work/${folder:-game}.
play() {
    local script=$1
    shift
    input=$here/$script.input game=$work/${folder:-game} run "$@"
}

# Expected: the map's message lines (JSON), then the party's HP (JSON), and
# the party's place in the hollow as "X Y" (below the Warden by default).
expect() {
    check_state "$1" "$2" "$3" "${4:-10 4}" <<'CHECK'
assert state["scene"] == 0, state["scene"]
place = [4] + [int(n) for n in sys.argv[4].split()]
assert [state["mapId"], state["partyX"], state["partyY"]] == place, state
assert 4 not in state["switches"], state["switches"]
assert state["gold"] == 0 and state["items"] == [], state
assert state["message"] == json.loads(sys.argv[2]), state["message"]
assert [m["hp"] for m in state["party"]] == json.loads(sys.argv[3]), state["party"]
CHECK
}

# Back on the map after the defeat, the party is still down until the case
# heals everyone fully (Maren 40, Tobin 43) and moves the party to the
# hollow's edge at (10, 12), where the line is shown; the victory case's line
# and switch never come.
play DemoBoss fallen 4930
expect fallen '[]' '[0, 0]'
play DemoBoss defeated 5060 --screenshot "684:$work/turn2_line.png" --screenshot "688:$work/wisps.png"
expect defeated '["You wake at the edge of the hollow, aching."]' '[40, 43]' '10 12'
play DemoBoss healed 5120
expect healed '[]' '[40, 43]' '10 12'
# Escaped on the first command (DemoBossEscape.input): the escape case's
# line, nobody hurt, and nothing left once it is dismissed.
play DemoBossEscape escaped 690
expect escaped '["You slip away into the dark."]' '[40, 43]'
play DemoBossEscape away 760
expect away '[]' '[40, 43]'

# The prepared party: the copy's database starts the two at level 3 with the
# equipment bought in town (slots as five 16-bit item ids: weapon, shield, ...).
cp -r "$work/game" "$work/prepared"
"$kit" dump "$work/prepared/VANDREL.ldb" >"$work/prepared.json"
/usr/bin/python3 - "$work/prepared.json" <<'PREPARE'
import json, sys
database = json.load(open(sys.argv[1]))
maren, tobin = database["actors"][0], database["actors"][1]
assert (maren["name"], tobin["name"]) == ("Maren", "Tobin")
maren.update(initialLevel=3, initialEquipment="02000400000000000000")   # Walking Staff, Oak Buckler
tobin.update(initialLevel=3, initialEquipment="05000000000000000000")   # Boar Spear
json.dump(database, open(sys.argv[1], "w"))
PREPARE
"$kit" build "$work/prepared.json" "$work/prepared/VANDREL.ldb"

# Back on the map after the victory: the victory case's line, the Warden
# still in the alcove until it is dismissed.
folder=prepared play DemoBossVictory won 4700 --screenshot "4699:$work/won_line.png"
check_state won <<'CHECK'
assert state["scene"] == 0 and state["mapId"] == 4, state
assert state["message"] == ["The Warden sinks back into the mud."], state["message"]
assert 4 not in state["switches"], state["switches"]
CHECK
# Dismissed: switch 4 on and the Warden gone. The spoils: 120 gold from the
# Warden and 12 from each wisp, the Walking Staff it always drops; 60 + 8 + 8
# experience keeps both at level 3 (level 4 takes 172 in all); nobody fell.
folder=prepared play DemoBossVictory gone 4800 --screenshot "4799:$work/gone.png"
check_state gone <<'CHECK'
assert state["scene"] == 0 and state["message"] == [], state
assert (state["mapId"], state["partyX"], state["partyY"]) == (4, 10, 4), state
assert 4 in state["switches"], state["switches"]
assert state["gold"] == 144, state["gold"]
assert {"id": 2, "count": 1} in state["items"], state["items"]
assert [m["level"] for m in state["party"]] == [3, 3], state["party"]
assert all(0 < m["hp"] <= 49 for m in state["party"]), state["party"]
CHECK
# The alcove above the hero is empty once the Warden is gone.
if /usr/bin/python3 "$here/ComparePictures.py" same "$work/won_line.png" "$work/gone.png" >/dev/null; then
    echo "the map did not change after the victory"; exit 1
fi

compare_golden demo_boss 0684_turn2_line:turn2_line 0688_wisps:wisps 4699_won_line:won_line 4799_gone:gone
echo "demo boss: the Warden calls out at turn 2 and the wisps appear; the party falls, wakes healed in the hollow and the Warden stays; an escape takes the escape case; a prepared party wins and the Warden is gone"
