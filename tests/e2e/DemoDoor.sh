#!/usr/bin/env bash
# The demo's opening, its door and its cottage (DemoDoor.input): the opening
# scene shows both heroes with their faces and turns itself off; the hero
# walks against the blue house's door, whose called common event creaks, and
# the transfer takes the party into Ysolde's cottage (map 3), where the
# spinning wheel turns by itself. Ysolde asks a question; the answer "Yes"
# counts a scarf in variable 2. The doorway takes the party back to town.
# Screens at fixed frames are compared with golden pictures, the state dump
# at fixed frames with the expected map, place, switches, variables and
# message. With VANDREL_UPDATE_GOLDEN=1 the pictures are written anew (look
# at them).
# Usage: DemoDoor.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
input=$here/DemoDoor.input

# Expected: map, column, row, then the switches, the variables and the
# message lines, each as JSON.
expect() {
    check_state "$1" "$2" "$3" "$4" "$5" "$6" "$7" <<'CHECK'
assert state["scene"] == 0, state["scene"]
place = [state["mapId"], state["partyX"], state["partyY"]]
assert place == [int(v) for v in sys.argv[2:5]], place
assert state["switches"] == json.loads(sys.argv[5]), state["switches"]
assert state["variables"] == json.loads(sys.argv[6]), state["variables"]
assert state["message"] == json.loads(sys.argv[7]), state["message"]
CHECK
}

# The opening holds the hero at the start until both pages are dismissed.
run opening 579 --screenshot "578:$work/opening.png"
expect opening 1 10 6 '[]' '{}' \
    '["\\C[2]Tobin\\C[0]: Ysolde asked us to call.", "Hers is the blue house up the path."]'

# The door's common event speaks before the party goes in.
run door 747
expect door 1 10 4 '[3]' '{}' '["\\C[3]*creak*\\C[0] The old door swings open."]'

# In the cottage: the wheel turns while nobody touches it.
run inside 882 --screenshot "875:$work/wheel_a.png" --screenshot "881:$work/wheel_b.png"
expect inside 3 10 7 '[3]' '{}' '[]'
/usr/bin/python3 - "$work/wheel_a.png" "$work/wheel_b.png" <<CHECK || exit 1
import sys
sys.path.insert(0, "$here")
from ComparePictures import read_png
# The wheel stands on tile (11, 6) of a map as large as the screen: its
# 24 x 32 sprite covers x 172-195, y 80-111. The rest of the screen stays
# still.
a, b = read_png(sys.argv[1])[2], read_png(sys.argv[2])[2]
def region(rows, inside):
    return [rows[y][x] for y in range(240) for x in range(320) if inside(x, y)]
wheel = lambda x, y: 172 <= x < 196 and 80 <= y < 112
assert region(a, wheel) != region(b, wheel), "the spinning wheel did not turn"
assert region(a, lambda x, y: not wheel(x, y)) == region(b, lambda x, y: not wheel(x, y)), "more than the wheel moved"
CHECK

# Ysolde's question, the answer, and the count it leaves.
run question 937 --screenshot "936:$work/question.png"
expect question 3 10 7 '[3]' '{}' \
    '["\\C[2]Ysolde\\C[0]: Welcome, Maren!", "A scarf against the sea wind?", "  Yes, please", "  No, thanks"]'
run answer 967
expect answer 3 10 7 '[3]' '{"2": 1}' '["Come back tomorrow, dear.", "Scarves promised: 1"]'

# Out through the doorway and back in town, below the door.
run back 1187 --screenshot "1186:$work/back.png"
expect back 1 10 4 '[3]' '{"2": 1}' '[]'

compare_golden demo_door 0578_opening:opening 0936_question:question 1186_back:back
echo "demo door: the opening runs once, the door leads into the cottage and out again"
