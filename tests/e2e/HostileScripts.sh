#!/usr/bin/env bash
# Hostile event scripts keep the player responsive. The script builds small
# games from the demo's database and art with vandrel-kit:
#   hostile: on the start map a parallel loop that jumps back to its label
#            without a wait, a parallel branch whose indent never closes, a
#            message of escape codes cut in the middle, and a parallel
#            common event that calls itself after each wait;
#   pingpong: two maps whose autostart and parallel events send the party to
#            each other as soon as it arrives;
#   recursion: a common event that calls itself at once, without end.
# The first two must keep counting frames, reset to the title on F12 and end
# with status 0 when the window closes; the third must stop with the call
# limit's message, not crash or hang.
# Usage: HostileScripts.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
kit=$(dirname "$player")/vandrel-kit
rm -rf "$work" && mkdir -p "$work"

# make_game NAME START_MAP: a copy of the demo whose database, map tree and
# maps 1 to 3 come from the JSON that $work/NAME.py prints.
make_game() {
    local name=$1
    local game=$work/$name
    cp -r "$demo" "$game"
    rm -f "$game"/Map*.lmu "$game"/Save*.lsd
    "$kit" dump "$demo/VANDREL.ldb" >"$work/demo.ldb.json"
    "$kit" dump "$demo/VANDREL.lmt" >"$work/demo.lmt.json"
    /usr/bin/python3 - "$work" "$name" <<'GAME'
import json, sys
work, name = sys.argv[1], sys.argv[2]

def line(code, indent=0, text="", params=()):
    return {"code": code, "indent": indent, "text": text, "params": list(params)}

def page(script, trigger, condition_switch=0, end=True):
    p = {"id": 1, "charsetName": "", "charsetIndex": 0, "layer": "00", "trigger": "%02x" % trigger,
         "script": script + ([line(0)] if end else [])}
    if condition_switch:
        p["condition"] = {"flags": "01", "switchAId": condition_switch}
    return p

def event(id, x, y, *pages):
    pages = list(pages)
    for i, p in enumerate(pages):
        p["id"] = i + 1
    return {"id": id, "name": "E%d" % id, "x": x, "y": y, "pages": pages}

def write_map(number, events):
    tiles = [[5000] * 20 for _ in range(15)]
    upper = [[10000] * 20 for _ in range(15)]
    json.dump({"format": "map", "chipSetId": 1, "width": 20, "height": 15, "lowerLayer": tiles,
               "upperLayer": upper, "events": events}, open("%s/%s/Map%04d.lmu.json" % (work, name, number), "w"))

AUTOSTART, PARALLEL = 3, 4
database = json.load(open(work + "/demo.ldb.json"))
tree = json.load(open(work + "/demo.lmt.json"))
tree["startPosition"]["partyMapId"] = 1
tree["startPosition"]["partyX"] = 10
tree["startPosition"]["partyY"] = 7
common = database["commonEvents"][0]
common["trigger"] = "05"
common["script"] = [line(0)]

if name == "hostile":
    # Common event 1 waits a tenth of a second and calls itself: the call
    # stack grows by one frame each time.
    common["trigger"] = "%02x" % PARALLEL
    common["script"] = [line(11410, 0, "", [1]), line(12330, 0, "", [0, 1]), line(0)]
    write_map(1, [
        # var 1 += 1, jump back: no wait at all.
        event(1, 0, 0, page([line(12110, 0, "", [1]), line(10220, 0, "", [0, 1, 1, 1, 0, 1]),
                             line(12120, 0, "", [1])], PARALLEL)),
        # A branch on switch 9 (off) whose body is never closed: no line of
        # indent 0 follows, not even the end marker.
        event(2, 1, 0, page([line(10220, 0, "", [0, 2, 2, 1, 0, 1]), line(12010, 0, "", [0, 9, 0]),
                             line(10220, 1, "", [0, 3, 3, 1, 0, 1]), line(0, 1)], PARALLEL, end=False)),
        # Escape codes cut in the middle, then switch 1 ends the page.
        event(3, 2, 0,
              page([line(10110, 0, "Cut \\C["), line(20110, 0, "\\V[99999"), line(20110, 0, "\\N[7"),
                    line(20110, 0, "\\S["), line(10110, 0, "\\N"), line(20110, 0, "\\C[2\\C[3]x"),
                    line(20110, 0, "\\$\\!\\"), line(20110, 0, "end \\"),
                    line(10210, 0, "", [0, 1, 1, 0])], AUTOSTART),
              page([], 0, condition_switch=1)),
    ])
elif name == "pingpong":
    # Each map sends the party to the other by a parallel process and by
    # autostart, counting in variable 1 (map 1) or 2 (map 2).
    for here, there in ((1, 2), (2, 1)):
        go = [line(10220, 0, "", [0, here, here, 1, 0, 1]), line(10810, 0, "", [there, 10, 7])]
        write_map(here, [event(1, 0, 0, page(go, PARALLEL)), event(2, 1, 0, page(go, AUTOSTART))])
elif name == "recursion":
    common["trigger"] = "%02x" % AUTOSTART
    common["script"] = [line(12330, 0, "", [0, 1]), line(0)]
    write_map(1, [])
for number in (1, 2, 3):
    try:
        open("%s/%s/Map%04d.lmu.json" % (work, name, number))
    except FileNotFoundError:
        write_map(number, [])
json.dump(database, open("%s/%s/VANDREL.ldb.json" % (work, name), "w"))
json.dump(tree, open("%s/%s/VANDREL.lmt.json" % (work, name), "w"))
GAME
    for source in "$game"/*.json; do
        "$kit" build "$source" "${source%.json}" >/dev/null
        rm "$source"
    done
}

# run NAME GAME FRAMES INPUT: a headless run; its exit status goes to NAME.status.
run() {
    local name=$1 game=$2 frames=$3 input=$4
    printf '%s\n' "$input" >"$work/$name.input"
    local status=0
    timeout -k 5 120 "$player" --headless --game "$work/$game" --frames "$frames" --seed 3 \
        --input "$work/$name.input" --dump-state "$work/$name.json" \
        >"$work/$name.out" 2>"$work/$name.err" || status=$?
    echo "$status" >"$work/$name.status"
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then
        echo "run $name hung"; exit 1
    fi
}

# check NAME STATUS PYTHON: the exit status, then assertions on `state`.
check() {
    local name=$1 status=$2 assertions=$3
    [ "$(cat "$work/$name.status")" = "$status" ] || {
        echo "run $name ended with status $(cat "$work/$name.status"), expected $status"; cat "$work/$name.err"; exit 1; }
    /usr/bin/python3 - "$work/$name.json" "$assertions" <<'CHECK' || { echo "state dump $name:"; cat "$work/$name.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
exec(sys.argv[2])
CHECK
}

make_game hostile
make_game pingpong
make_game recursion

# New Game on the title at frame 370 (after the logos) starts on the map at
# frame 473 or so; three taps go through the cut message.
title='370 tap decision'
start="$title
539 tap decision
579 tap decision
619 tap decision"

run busy hostile 719 "$start"
check busy 0 '
assert state["frame"] == 719 and state["scene"] == 0, state
assert state["frameCounter"] >= 240, state["frameCounter"]
variables = {int(k): v for k, v in state["variables"].items()}
# The goto loop runs a full budget each frame; the branch that never closes
# passes once a frame, never entering its body.
assert variables.get(1, 0) >= 100 * 240, variables
assert 240 <= variables.get(2, 0) <= 300, variables
assert 3 not in variables, variables
assert state["switches"] == [1], state["switches"]
assert state["message"] == [], state["message"]
'

run reset hostile 819 "$start
719 press key:F12
720 release key:F12
819 close"
# The game restarted: its own frame counter began again after F12.
check reset 0 '
assert state["frame"] == 819, state["frame"]
assert state["scene"] in (0, 6), state["scene"]
assert 0 < state["frameCounter"] < 100, state["frameCounter"]
'

run travel pingpong 619 "$title"
check travel 0 '
assert state["frame"] == 619 and state["scene"] == 0, state
variables = {int(k): v for k, v in state["variables"].items()}
# Each transfer erases and shows the screen, which takes frames of its own;
# the party keeps travelling all the same.
trips = variables.get(1, 0) + variables.get(2, 0)
assert trips >= 3, variables
assert state["frameCounter"] >= 3, state["frameCounter"]
'

run travel_reset pingpong 719 "$title
569 press key:F12
570 release key:F12
719 close"
check travel_reset 0 '
assert state["frame"] == 719 and state["scene"] in (0, 6), state
assert 0 < state["frameCounter"] < 150, state["frameCounter"]
'

run recursion recursion 719 "$title"
grep -q "Events Call Limit Exceeded" "$work/recursion.err" || {
    echo "run recursion did not report the call limit:"; cat "$work/recursion.err"; exit 1; }
[ "$(cat "$work/recursion.status")" != 0 ] || { echo "run recursion ended with status 0"; exit 1; }
echo "hostile scripts: the player keeps its frames, resets on F12 and closes"
