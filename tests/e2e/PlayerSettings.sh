#!/usr/bin/env bash
# The player's own settings on the demo, read from a settings file in a
# private config folder. The screenshot key (F11) saves the frame into the
# save folder as the next screenshot-NNNN.png, the same picture that
# --screenshot takes of that frame, and leaves an older one alone. Holding
# the fast-forward key (Tab) on the title for 60 frames runs the game
# FastForwardSpeed (3) frames per frame: the same 600 frames end with the
# game's frame counter 120 further on. A bad value is named on stderr and
# the run goes on. The game runs from a copy of the demo, whose folder is
# its save folder; for a user who cannot write into a read-only folder the
# copy is made read-only, and the pictures must go to the data folder.
# Usage: PlayerSettings.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
[ ! -e "$work" ] || chmod -R u+w "$work"
source "$(dirname "$0")/Helpers.sh"
mkdir -p "$work/config/vandrel" "$work/data"
cp -r "$demo" "$work/game"
cat >"$work/config/vandrel/vandrel.ini" <<'INI'
[Player]
FastForwardSpeed = 3
Zoom = 7
INI

saves=$work/game
if [ "$(id -u)" != 0 ]; then
    chmod -R a-w "$work/game"
    saves=$work/data/vandrel/game
    mkdir -p "$saves"
fi
printf 'older' >"$saves/screenshot-0001.png"

game=$work/game
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

# The title is up at frame 379.
printf '379 tap key:F11\n' >"$work/shot.input"
run shot 600 --input "$work/shot.input" --screenshot "379:$work/frame379.png"
grep -qxF "vandrel: $work/config/vandrel/vandrel.ini: [Player] Zoom: needs 1 to 4 or \"max\", not \"7\"" \
    "$work/shot.err" || { echo "no warning about the zoom:"; cat "$work/shot.err"; exit 1; }
grep -qxF "vandrel: screenshot saved: $saves/screenshot-0002.png" "$work/shot.err" || {
    echo "no screenshot reported:"; cat "$work/shot.err"; ls "$saves"; exit 1; }
[ "$(cat "$saves/screenshot-0001.png")" = older ] || { echo "the older picture was overwritten"; exit 1; }
[ ! -e "$saves/screenshot-0003.png" ] || { echo "a second screenshot was taken"; exit 1; }
/usr/bin/python3 "$here/ComparePictures.py" same "$work/frame379.png" "$saves/screenshot-0002.png"
/usr/bin/python3 "$here/ComparePictures.py" shows "$saves/screenshot-0002.png"

printf '380 hold key:Tab 60\n' >"$work/fast.input"
run normal 600
run fast 600 --input "$work/fast.input"
/usr/bin/python3 - "$work/normal.json" "$work/fast.json" <<'CHECK' || { cat "$work/normal.json" "$work/fast.json"; exit 1; }
import json, sys
normal, fast = (json.load(open(path)) for path in sys.argv[1:])
assert normal["frame"] == fast["frame"] == 600, (normal["frame"], fast["frame"])
assert normal["scene"] == fast["scene"] == 6, "both on the title"
# 60 shown frames of 3 game frames each instead of 1.
assert fast["frameCounter"] - normal["frameCounter"] == 60 * (3 - 1), (normal["frameCounter"], fast["frameCounter"])
CHECK
echo "player settings: screenshot by key, fast-forward, a bad zoom named"
