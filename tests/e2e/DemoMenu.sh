#!/usr/bin/env bash
# The main menu in the demo (DemoMenu.input): the hero takes a Hearth Seed
# from the basket by the bridge, opens the menu with cancel, chooses the
# seed from the item list and uses it on Maren; the target screen shows
# her new maximum HP and the count gone to 0 (golden picture), the state
# dump shows the seed held while she is chosen and spent afterwards, and
# the menu returns to the town. With VANDREL_UPDATE_GOLDEN=1 the picture is
# written anew (look at it).
# A second run plays the menus with the gold of the town's random battle
# (DemoEncounter.input, then DemoMenuPlay.input): the Walking Staff comes
# off Maren in the equipment screen, Maren's Mend heals her from the skill
# list, the party buys a Herb Tonic in the shop and sells the staff, the tonic is
# used on Tobin from the item list, and the inn takes 10 G for a night
# that restores the SP. State dumps follow the gold, the bag, HP and SP;
# golden pictures show Mend's target screen, the sell list and the used
# tonic.
# Usage: DemoMenu.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
input=$here/DemoMenu.input

# Expected: the scene number, then the items as a JSON list.
expect() {
    check_state "$1" "$2" "$3" <<'CHECK'
assert state["scene"] == int(sys.argv[2]), state["scene"]
assert state["items"] == json.loads(sys.argv[3]), state["items"]
# A seed raises the maximum, not the HP itself.
assert [(m["name"], m["hp"]) for m in state["party"]] == [("Maren", 40), ("Tobin", 43)], state["party"]
CHECK
}

run chosen 1017
expect chosen 1 '[{"id": 6, "count": 1}]'
run used 1047 --screenshot "1046:$work/used.png"
expect used 1 '[]'
run back 1187
expect back 0 '[]'

cat "$here/DemoEncounter.input" "$here/DemoMenuPlay.input" >"$work/play.input"
input=$work/play.input
# A Python expression over the state dump `state` that must hold.
check() {
    check_state "$1" "$2" <<'CHECK'
hp_sp = [(m["hp"], m["sp"]) for m in state["party"]]
assert eval(sys.argv[2]), (sys.argv[2], state)
CHECK
}
run won 2600
check won 'state["scene"] == 0 and state["gold"] == 24 and state["items"] == [] and hp_sp == [(37, 40), (42, 43)]'
run unequipped 2780
check unequipped 'state["scene"] == 1 and state["items"] == [{"id": 2, "count": 1}]'
run mended 2941 --screenshot "2940:$work/mended.png"
check mended 'state["scene"] == 1 and hp_sp == [(40, 37), (42, 43)]'
run bought 3290
check bought 'state["scene"] == 3 and state["gold"] == 4 and state["items"] == [{"id": 1, "count": 1}, {"id": 2, "count": 1}]'
run sold 3500 --screenshot "3369:$work/sell_list.png"
check sold 'state["scene"] == 3 and state["gold"] == 34 and state["items"] == [{"id": 1, "count": 1}]'
run thanked 3620
check thanked 'state["scene"] == 0 and state["message"] == ["Thank you kindly!"] and state["gold"] == 34'
run tonic 3790 --screenshot "3789:$work/tonic.png"
check tonic 'state["scene"] == 1 and state["items"] == [] and hp_sp == [(40, 37), (43, 43)]'
run rested 4200
check rested 'state["scene"] == 0 and state["message"] == ["Sleep well, traveller!"] and state["gold"] == 24 and hp_sp == [(40, 40), (43, 43)] and (state["partyX"], state["partyY"]) == (5, 5)'

compare_golden demo_menu 1046_used:used 2940_mended:mended 3369_sell_list:sell_list 3789_tonic:tonic
echo "demo menu: a seed from the basket is used on Maren from the item list and the menu returns to the town; with the gold of a battle the staff comes off, Mend heals, a tonic is bought and the staff sold in the shop, the tonic is used and the inn rests the party"
