#!/usr/bin/env bash
# The whole demo, played from the title to its ending (Playthrough.input,
# seed 7, written by tools/PlaythroughPlan.py, which marks its milestones in
# the script as "# milestone NAME at frame N"): the opening and the hero's
# name, random battles in Mire Hollow until both are level 3, the spear and
# the buckler bought and worn, a night at the inn, a save at the lantern,
# the Bog Warden beaten, the headland path to Beacon Point, night and rain,
# the beacon's storm, the boat home, The End, and the title again.
# The state dump is checked at the milestones against the demo's own data;
# pictures of the shop, the boss battle, the night and The End are compared
# with golden pictures (with VANDREL_UPDATE_GOLDEN=1 written anew: look at
# them).
# Usage: Playthrough.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
kit=$(dirname "$player")/vandrel-kit
source "$(dirname "$0")/Helpers.sh"
script=$here/Playthrough.input

milestone() {
    local frame
    frame=$(sed -n "s/^# milestone $1 at frame \([0-9]*\)$/\1/p" "$script")
    [ -n "$frame" ] || { echo "no milestone \"$1\" in $script"; exit 1; }
    echo "$frame"
}

# Each run starts from a fresh copy, since the game saves into its folder.
# A milestone's state is the one its frame starts with, before that frame's
# presses; its picture is the frame before.
game=$work/game input=$script limit=600
play() {
    rm -rf "$work/game" && cp -r "$demo" "$work/game"
    rm -f "$work/game"/Save*.lsd
    run "$@"
}

check_dumps() {
    /usr/bin/python3 - "$work" || { echo "state dumps in $work"; exit 1; }
}

grown=$(milestone grown) bought=$(milestone bought) rested=$(milestone rested)
saved=$(milestone saved) boss=$(milestone boss) victory=$(milestone victory)
night=$(milestone night) theend=$(milestone "the end") title=$(milestone title)

play grown "$grown"
play bought "$bought" --screenshot "$(($(milestone spear) - 1)):$work/shop.png"
play rested "$rested"
play saved "$saved"
[ -s "$work/game/Save01.lsd" ] || { echo "the lantern wrote no Save01.lsd"; exit 1; }
"$kit" dump "$work/game/Save01.lsd" >"$work/save.json"
play boss "$boss"
play victory "$victory" --screenshot "$((boss + 120)):$work/battle.png"
play night "$night" --screenshot "$((night - 1)):$work/night.png"
play theend "$theend" --screenshot "$((theend - 1)):$work/theend.png"
play title "$title" --screenshot "$((title - 1)):$work/title.png"

check_dumps <<'CHECK'
import json, sys
work = sys.argv[1]
load = lambda name: json.load(open(f"{work}/{name}.json"))
grown, bought, rested, saved = load("grown"), load("bought"), load("rested"), load("saved")
boss, victory, night, end, title = load("boss"), load("victory"), load("night"), load("theend"), load("title")
levels = lambda s: [m["level"] for m in s["party"]]
held = lambda s: {i["id"]: i["count"] for i in s["items"]}

# Mire Hollow (map 4): random battles until both are level 3 with the gold
# for the Boar Spear (90 G) and the Oak Buckler (40 G) and a night's rest.
assert grown["mapId"] == 4 and min(levels(grown)) >= 3 and grown["gold"] >= 140, grown
# The shop (map 1): both bought, 130 G paid.
assert bought["mapId"] == 1 and bought["gold"] == grown["gold"] - 130, (grown["gold"], bought)
assert held(bought).get(4) == 1 and held(bought).get(5) == 1, bought["items"]
# Worn from the menu, then a night at the inn: both fully rested (49 HP
# and SP at level 3) and neither piece back in the bag.
assert rested["mapId"] == 1 and 4 not in held(rested) and 5 not in held(rested), rested
assert levels(rested) == [3, 3], rested["party"]
assert all(m["hp"] == 49 and m["sp"] == 49 for m in rested["party"]), rested["party"]
# Saved at the lantern on the plaza, then back on the map.
assert saved["scene"] == 0 and saved["mapId"] == 1 and saved["message"] == [], saved
# The Bog Warden's battle (troop 3), started below its alcove in the hollow.
assert boss["scene"] == 2 and boss["mapId"] == 4 and (boss["partyX"], boss["partyY"]) == (10, 4), boss
assert 4 not in boss["switches"], boss["switches"]
# Won: switch 4, the Warden's 120 G and the wisps' 12 each, its staff.
assert victory["scene"] == 0 and victory["mapId"] == 4 and 4 in victory["switches"], victory
assert victory["gold"] == boss["gold"] + 144, (boss["gold"], victory["gold"])
assert held(victory).get(2, 0) == held(boss).get(2, 0) + 1, victory["items"]
assert all(m["hp"] > 0 for m in victory["party"]), victory["party"]
# Beacon Point (map 5), reached by the headland path: night and rain.
assert night["mapId"] == 5, night
assert night["screen"]["tint"] == [55, 60, 95, 70], night["screen"]
assert (night["screen"]["weather"], night["screen"]["weatherStrength"]) == (1, 2), night["screen"]
assert night["music"] == {"name": "Beacon", "playing": True}, night["music"]
# The End: the beacon lit, the party in the rowing boat, dawn, the picture.
assert end["mapId"] == 5 and {5, 6} <= set(end["switches"]) and end["vehicle"] == 1, end
assert end["screen"]["weather"] == 0, end["screen"]
assert [p["name"] for p in end["screen"]["pictures"]] == ["TheEnd"], end["screen"]
# And the title again, with nothing of the game left.
assert title["scene"] == 6 and title["mapId"] == 0 and title["switches"] == [], title
CHECK

for picture in shop battle night theend; do
    /usr/bin/python3 "$here/ComparePictures.py" shows "$work/$picture.png"
    if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
        cp "$work/$picture.png" "$golden/playthrough_$picture.png"
    fi
    /usr/bin/python3 "$here/ComparePictures.py" same "$golden/playthrough_$picture.png" "$work/$picture.png"
done
/usr/bin/python3 "$here/ComparePictures.py" shows "$work/title.png"
echo "playthrough: from the title to the ending and back to the title"
