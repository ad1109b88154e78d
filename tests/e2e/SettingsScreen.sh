#!/usr/bin/env bash
# The settings screen driven by input scripts on the demo. On the title
# (frame 379) F1 opens it; the decision keys are all removed and S added;
# Escape closes it and the settings file holds "Decision = S", beside the
# lines that were there before. In the next run, which reads that file,
# Return no longer starts a new game on the title and S does. In the battle
# test, whose music plays from the first frame, the music volume is set to
# 50 % on the screen: the recording is then a quarter of the amplitude of a
# run without it (the volume curve is the square of the fraction).
# Usage: SettingsScreen.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
mkdir -p "$work/config/vandrel"
export XDG_CONFIG_HOME=$work/config
settings=$work/config/vandrel/vandrel.ini
printf '[VandrelStudio]\n; mine\nRuntimePackagePath=/nowhere\n\n[Player]\nFontSize = 12\n' >"$settings"

cat >"$work/keys.input" <<'INPUT'
379 tap key:F1
380 tap key:Down
381 tap key:Down
382 tap key:Delete
383 tap key:Delete
384 tap key:Delete
385 tap key:Delete
386 tap key:Return
387 tap key:S
388 tap key:Escape
INPUT
run keys 400 --input "$work/keys.input"
expected='[VandrelStudio]
; mine
RuntimePackagePath=/nowhere

[Player]
FontSize = 12
Decision = S'
[ "$(cat "$settings")" = "$expected" ] || { echo "settings file written:"; cat "$settings"; exit 1; }

printf '400 tap key:Return\n' >"$work/return.input"
run return 600 --input "$work/return.input"
check_state return <<'CHECK'
assert state["scene"] == 6, "Return no longer decides: still on the title, not %d" % state["scene"]
CHECK
printf '400 tap key:S\n' >"$work/s.input"
run s 600 --input "$work/s.input"
check_state s <<'CHECK'
assert state["scene"] == 0, "S starts a new game: on the map, not %d" % state["scene"]
CHECK

rm "$settings"
words=(BattleTest HideTitle Window 3)
{
    printf '60 tap key:F1\n61 tap key:Right\n62 tap key:Down\n'
    for frame in $(seq 63 72); do printf '%d tap key:Left\n' "$frame"; done
    printf '73 tap key:Escape\n'
} >"$work/quiet.input"
run loud 240 --record-audio "$work/loud.wav"
run quiet 240 --record-audio "$work/quiet.wav" --input "$work/quiet.input"
grep -qx 'MusicVolume = 50' "$settings" || { echo "no volume saved:"; cat "$settings"; exit 1; }
/usr/bin/python3 - "$work/loud.wav" "$work/quiet.wav" <<'CHECK'
import struct, sys, wave
def last_second(path):
    with wave.open(path) as recording:
        recording.setpos(recording.getnframes() - 44100)
        return struct.unpack("<%dh" % (2 * 44100), recording.readframes(44100))
loud, quiet = last_second(sys.argv[1]), last_second(sys.argv[2])
assert max(abs(s) for s in loud) > 1000, "the loud run is silent"
worst = max(abs(q - l * 0.25) for l, q in zip(loud, quiet))
assert worst <= 2, "not a quarter of the amplitude: off by %d" % worst
CHECK
echo "settings screen: a key replaced decides in the next run, the music at 50 % is a quarter as loud"
