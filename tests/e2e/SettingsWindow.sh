#!/usr/bin/env bash
# The window follows the settings screen, remembers its zoom and stands
# where the settings place it (run under xvfb-run). The player starts in a window at zoom 2 (640 × 480); on the
# title F1 opens the settings screen, its Display page sets zoom 3 and the
# window becomes 960 × 720 at once; the settings file then holds
# "Zoom = 3". A second run starts at that size, F5 takes it to the next
# zoom and, as the run ends, the file holds that one.
# Usage: SettingsWindow.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
rm -rf "$work" && mkdir -p "$work/config/vandrel"
export XDG_CONFIG_HOME=$work/config
settings=$work/config/vandrel/vandrel.ini

# window_seen WIDTH HEIGHT PID: whether a window of that size shows while
# the player PID runs; HEIGHT may go on with the place, as "240+100+50".
window_seen() {
    while kill -0 "$3" 2>/dev/null; do
        if xwininfo -root -tree 2>/dev/null | grep -q " $1x$2[+ ]"; then return 0; fi
        sleep 0.2
    done
    return 1
}

# run_windowed NAME WIDTH HEIGHT FAULT: the player in a window with the input
# script NAME.input; FAULT ends the script unless a window of that size shows
# while it runs.
run_windowed() {
    timeout -k 5 90 "$player" --window --game "$demo" --input "$work/$1.input" --frames 3000 \
        >"$work/$1.out" 2>"$work/$1.err" &
    local pid=$!
    window_seen "$2" "$3" "$pid" || { echo "$4"; cat "$work/$1.err"; exit 1; }
    wait "$pid" || { echo "the player failed"; cat "$work/$1.err"; exit 1; }
}

cat >"$work/zoom.input" <<'SCRIPT'
400 tap key:F1
410 tap key:Left
420 tap key:Left
430 tap key:Down
440 tap key:Right
450 tap key:Escape
2000 close
SCRIPT
run_windowed zoom 960 720 "no window of 960 x 720"
grep -qx 'Zoom = 3' "$settings" || { echo "zoom not saved:"; cat "$settings"; exit 1; }

printf '400 tap key:F5\n600 close\n' >"$work/f5.input"
run_windowed f5 960 720 "the zoom was not remembered"
# F5 goes to 4 where a window of 1280 × 960 fits the screen, else round to 1.
grep -qx 'Zoom = [41]' "$settings" || { echo "the zoom of F5 was not remembered:"; cat "$settings"; exit 1; }

# The window stands where WindowX and WindowY put it; a place off the
# 1280 × 1024 screen is passed over and the window centred.
for place in "100 50 +100+50" "5000 50 +480+392"; do
    read -r x y seen <<<"$place"
    printf '[Player]\nZoom = 1\nWindowX = %s\nWindowY = %s\n' "$x" "$y" >"$settings"
    printf '120 close\n' >"$work/place.input"
    run_windowed place 320 "240$seen" "the window is not at $seen for the place $x, $y"
done
echo "settings window: the zoom chosen on the settings screen and by F5 is shown and remembered, the place is kept"
