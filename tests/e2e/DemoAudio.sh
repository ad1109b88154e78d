#!/usr/bin/env bash
# The demo's compressed music plays in recorded headless runs. The editor's
# battle test on the Bog Warden starts the battle music (Skirmish, MP3) at
# once: the state dump names it as playing and the recording holds sound.
# A battle test on the two wisps, won by picking Auto whenever the party is
# asked, ends with the victory tune (Fanfare, Ogg Vorbis): the recording's
# last seconds hold its C major chord and none of the battle music's A. The
# files the build wrote are what their names promise, as the player's
# decoders see their contents. (The ADPCM thunder is heard in DemoEnding.sh,
# where the beacon is struck.)
# Usage: DemoAudio.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"

words=(BattleTest HideTitle Window 3)
run battle 240 --record-audio "$work/battle.wav"
check_state battle <<'CHECK'
assert state["music"] == {"name": "Skirmish", "playing": True}, state["music"]
CHECK

/usr/bin/python3 - "$work/battle.wav" "$demo" <<'CHECK'
import struct, sys, wave
with wave.open(sys.argv[1]) as recording:
    assert (recording.getframerate(), recording.getnchannels(), recording.getsampwidth()) == (44100, 2, 2)
    assert recording.getnframes() == 240 * 735, recording.getnframes()
    recording.setpos(recording.getnframes() - 44100)
    last = struct.unpack("<%dh" % (2 * 44100), recording.readframes(44100))
loudness = (sum(s * s for s in last) / len(last)) ** 0.5
assert loudness > 1000, "the battle music is silent: %f" % loudness

demo = sys.argv[2]
head = lambda name: open(demo + "/" + name, "rb").read(64)
assert head("Music/Fanfare.ogg")[:4] == b"OggS" and b"vorbis" in head("Music/Fanfare.ogg")
mp3 = head("Music/Skirmish.mp3")
assert mp3[:3] == b"ID3" or mp3[0] == 0xFF, mp3[:4]
thunder = head("Sound/Thunder.wav")
assert thunder[:4] == b"RIFF" and struct.unpack("<H", thunder[20:22])[0] == 0x11, "IMA ADPCM"
CHECK
# The battle test ends by itself a few seconds after the victory.
for ((frame = 60; frame < 3000; frame += 40)); do
    echo "$frame tap down"
    echo "$((frame + 8)) tap decision"
done >"$work/auto.input"
words=(BattleTest HideTitle Window 1)
input=$work/auto.input seed=11 run victory 3000 --record-audio "$work/victory.wav"
check_state victory <<'CHECK'
assert state["scene"] == 7 and state["frame"] < 3000, "the battle test ended: %s" % state
assert state["music"]["name"] == "Fanfare", state["music"]
CHECK

/usr/bin/python3 - "$work/victory.wav" <<'CHECK'
import cmath, math, struct, sys, wave
with wave.open(sys.argv[1]) as recording:
    recording.setpos(recording.getnframes() - 3 * 44100)
    stereo = struct.unpack("<%dh" % (2 * 3 * 44100), recording.readframes(3 * 44100))
mono = [(stereo[i] + stereo[i + 1]) / 65536 for i in range(0, len(stereo), 2)]

def amplitude(hertz):
    step = cmath.exp(-2j * math.pi * hertz / 44100)
    turn, total = 1, 0
    for sample in mono:
        total += sample * turn
        turn *= step
    return 2 * abs(total) / len(mono)

# The fanfare plucks C4, E4, G4 and C5, then holds them with E5: no A (the
# battle music's key) and no F sharp among them or their harmonics.
key = lambda n: 440 * 2 ** ((n - 69) / 12)
chord = {name: amplitude(key(n)) for name, n in (("C4", 60), ("E4", 64), ("G4", 67))}
foreign = {name: amplitude(key(n)) for name, n in (("A4", 69), ("F#4", 66))}
assert min(chord.values()) > 5 * max(foreign.values()), (chord, foreign)
CHECK
echo "demo audio: the MP3 battle music and the Ogg victory tune play in recorded runs; the files are what they claim"
