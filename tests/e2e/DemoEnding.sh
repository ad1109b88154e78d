#!/usr/bin/env bash
# The demo's ending, in two test plays of copies of the demo. First the way
# there (DemoEndingPath.input): the copy starts on the town's road beside
# the headland path, without the opening scene; the path's end only tells
# of the marsh mist until switch 4 (the Warden's defeat) is turned on in the
# debug screen, then it leads to Beacon Point, where night falls with rain
# and the point's own music, and going back lifts them. Then the ending
# itself (DemoEnding.input), from a copy that starts on the point: the
# beacon is lit, a banner picture rises over the sea, the rain stops and
# dawn comes, the hero rows out in the boat boarded by event, The End shows
# and a key brings the title back.
# The state dump is checked at each step (map, place, switches, message,
# tint, weather, flash, shake, pictures, scene), and the strike's thunder
# (an IMA ADPCM wave) is heard in a recording of the run; pictures of the night,
# the storm, the banner, The End and the title are compared with golden
# pictures (with VANDREL_UPDATE_GOLDEN=1 they are written anew: look at
# them).
# Usage: DemoEnding.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
kit=$(dirname "$player")/vandrel-kit
source "$(dirname "$0")/Helpers.sh"

# A copy of the demo whose new game starts on map $2 at ($3, $4); "quiet"
# as $5 also takes the opening scene out of the town.
variant() {
    local name=$1
    cp -r "$demo" "$work/$name"
    "$kit" dump "$work/$name/VANDREL.lmt" >"$work/$name.tree.json"
    "$kit" dump "$work/$name/Map0001.lmu" >"$work/$name.town.json"
    /usr/bin/python3 - "$work/$name" "$2" "$3" "$4" "${5:-}" <<'MOVE'
import json, sys
folder, map_id, x, y, quiet = sys.argv[1], *map(int, sys.argv[2:5]), sys.argv[5]
tree = json.load(open(folder + ".tree.json"))
assert [e["name"] for e in tree["entries"] if e["id"] == 5] == ["Beacon Point"], tree["entries"]
tree["startPosition"].update(partyMapId=map_id, partyX=x, partyY=y)
json.dump(tree, open(folder + ".tree.json", "w"))
town = json.load(open(folder + ".town.json"))
if quiet:
    town["events"] = [e for e in town["events"] if e["name"] != "Opening"]
json.dump(town, open(folder + ".town.json", "w"))
MOVE
    "$kit" build "$work/$name.tree.json" "$work/$name/VANDREL.lmt"
    "$kit" build "$work/$name.town.json" "$work/$name/Map0001.lmu"
}
variant path 1 28 10 quiet
variant point 5 10 1

words=(TestPlay)
limit=300
# play GAME INPUT NAME FRAMES [OPTIONS...]: a run of INPUT.input on the copy
# $work/GAME.
play() {
    local copy=$1 script=$2
    shift 2
    input=$here/$script.input game=$work/$copy run "$@"
}

# Expected: a JSON object of the fields that must have these values; in an
# object given as a value only the fields named are compared.
expect() {
    check_state "$1" "$2" <<'CHECK'
def check(actual, expected, path):
    if isinstance(expected, dict):
        for key, value in expected.items():
            assert key in actual, f"{path}{key}: missing"
            check(actual[key], value, f"{path}{key}.")
    else:
        assert actual == expected, f"{path[:-1]}: {actual!r}, expected {expected!r}"
check(state, json.loads(sys.argv[2]), "")
CHECK
}

night='[55, 60, 95, 70]'
# The path's end before the Warden is beaten: its line, and nothing opens.
play path DemoEndingPath mist 251
expect mist '{"scene": 0, "mapId": 1, "partyX": 29, "partyY": 10, "switches": [],
  "message": ["Marsh mist hangs over the headland path.", "Something down in the hollow feeds it."]}'
# With switch 4 on, the path leads to the point: night has fallen (the tint
# of the event, reached after its two seconds), it rains hard, the point's
# music plays and the nightfall's line shows.
play path DemoEndingPath arrived 701 --screenshot "690:$work/night.png"
expect arrived '{"scene": 0, "mapId": 5, "partyX": 10, "partyY": 1, "switches": [4],
  "music": {"name": "Beacon", "playing": true},
  "screen": {"tint": '"$night"', "weather": 1, "weatherStrength": 2, "pictures": []},
  "message": ["Night falls over Beacon Point, and rain", "sweeps in from the sea. The old beacon",
              "at the end of the point stands dark."]}'

# Back up the path the night and the rain stay behind, the town's silence
# comes back with the memorised music, and the point's night will fall
# again on the next visit (switch 5 off).
play path DemoEndingPath back 901
expect back '{"scene": 0, "mapId": 1, "partyX": 28, "partyY": 10, "switches": [4],
  "music": {"name": "", "playing": false},
  "screen": {"tint": [100, 100, 100, 100], "weather": 0, "weatherStrength": 0, "pictures": []}}'

# The beacon struck: the white flash (strength 31 over 0.8 s) is fading and
# the screen shakes, still at night in the rain; switch 6 (the beacon lit)
# comes only once the shake is over.
play point DemoEnding storm 673 --screenshot "672:$work/storm.png"
expect storm '{"mapId": 5, "partyX": 10, "partyY": 9, "switches": [5], "message": [],
  "screen": {"tint": '"$night"', "weather": 1, "weatherStrength": 2, "pictures": []}}'
check_state storm <<'STORM'
screen = state["screen"]
assert 0 < screen["flash"] < 31, screen
assert screen["shake"] != 0, screen
STORM

# The beacon lit, the banner risen from below the screen to (160, 64) over
# the sea, still at night in the rain.
play point DemoEnding banner 1321 --screenshot "1320:$work/banner.png" --record-audio "$work/banner.wav"
expect banner '{"mapId": 5, "partyX": 10, "partyY": 9, "switches": [5, 6],
  "screen": {"tint": '"$night"', "weather": 1, "weatherStrength": 2,
             "pictures": [{"id": 1, "name": "Homeward", "x": 160, "y": 64, "transparency": 0}]},
  "message": ["The fishing fleet is coming home!"]}'
# The thunder sounds as the tap at frame 660 closes the line before it,
# over the point's quiet music: first its crack, bright noise gone in a
# tenth of a second, then its rumble, noise with the highs filtered away,
# far louder than the music and gone within its 1.8 seconds.
/usr/bin/python3 - "$work/banner.wav" <<'THUNDER'
import struct, sys, wave
recording = wave.open(sys.argv[1])

def frames(first, end):
    recording.setpos(first * 735)
    stereo = struct.unpack("<%dh" % (2 * 735 * (end - first)), recording.readframes(735 * (end - first)))
    return [(stereo[i] + stereo[i + 1]) / 65536 for i in range(0, len(stereo), 2)]

def loudness(samples):
    return (sum(s * s for s in samples) / len(samples)) ** 0.5

# The first difference keeps the highs and weakens the lows.
def brightness(samples):
    return loudness([b - a for a, b in zip(samples, samples[1:])])

music, crack, rumble, after = frames(600, 660), frames(660, 666), frames(666, 700), frames(780, 790)
assert brightness(crack) > 8 * brightness(music), (brightness(crack), brightness(music))
assert loudness(rumble) > 5 * loudness(music), (loudness(rumble), loudness(music))
assert brightness(rumble) < 0.06 * loudness(rumble), (brightness(rumble), loudness(rumble))
assert loudness(after) < 2 * loudness(music), (loudness(after), loudness(music))
THUNDER
# Dawn, no rain, the banner gone; the hero has walked down the jetty,
# boarded the boat by event and rowed out to (11, 19); the point's tune,
# made the boat's music first, plays on.
play point DemoEnding rowed 1966
expect rowed '{"mapId": 5, "partyX": 11, "partyY": 19, "vehicle": 1,
  "music": {"name": "Beacon", "playing": true},
  "screen": {"tint": [100, 88, 80, 100], "weather": 0, "weatherStrength": 0, "pictures": []},
  "message": ["The lights of Harbour Green answer across", "the bay. The mire is quiet, and the",
              "river town sleeps safe tonight."]}'
# The End has faded in fully and waits for a key; the music's three-second
# fade-out is over.
play point DemoEnding end 2201 --screenshot "2200:$work/end.png"
expect end '{"scene": 0, "mapId": 5, "message": [], "music": {"name": "Beacon", "playing": false},
  "screen": {"tint": [100, 88, 80, 100], "weather": 0, "weatherStrength": 0,
             "pictures": [{"id": 2, "name": "TheEnd", "x": 160, "y": 120, "transparency": 0}]}}'
# The key returns to the title: the game is reset, nothing of it is left.
play point DemoEnding title 2401 --screenshot "2400:$work/title.png"
expect title '{"scene": 6, "mapId": 0, "switches": [], "vehicle": 0,
  "screen": {"tint": [100, 100, 100, 100], "weather": 0, "weatherStrength": 0, "pictures": []}}'

compare_golden demo_ending night storm banner end title
echo "demo ending: the path opens with the Warden's switch; night, rain, the beacon, the banner, the boat, The End and the title again"
