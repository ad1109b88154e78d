#!/usr/bin/env bash
# The windowed player on the demo, driven by a script in a real X window
# (run under xvfb-run): F12 resets the game, closing the window ends it with
# status 0 at the scripted frame.
# Usage: WindowResetClose.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

resetFrame=120 closeFrame=240
cat >"$work/input.txt" <<SCRIPT
$resetFrame hold key:F12 3
$closeFrame close
SCRIPT
# --frames is only a backstop: the script's close must end the run first.
status=0
timeout -k 5 60 "$player" --window --game "$demo" --input "$work/input.txt" --frames 2000 \
    --dump-state "$work/state.json" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" != 0 ]; then
    echo "windowed player exited with status $status"; cat "$work/err"; exit 1
fi
cat "$work/state.json"
frames=$(sed -n 's/.*"frame": \([0-9]*\).*/\1/p' "$work/state.json")
counter=$(sed -n 's/.*"frameCounter": \([0-9]*\).*/\1/p' "$work/state.json")
# A real clock under load may fold a late frame into the next one, so the
# close is only required to end the run near its frame, long before the
# backstop.
if [ "$frames" -gt "$closeFrame" ] || [ "$frames" -lt $((closeFrame - 10)) ]; then
    echo "ran $frames frames, the close was scripted for frame $closeFrame"; exit 1
fi
# The reset sets the game's own frame counter back to 0, so it counts only
# the frames since F12; without the reset it would trail the run by the
# start-up frames alone.
if [ $((frames - counter)) -lt "$resetFrame" ]; then
    echo "frame counter $counter after $frames frames: F12 did not reset the game"; exit 1
fi
echo "windowed demo: reset by F12 and closed"
