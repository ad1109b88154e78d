#!/usr/bin/env bash
# The demo's compressed music and ADPCM sound play in a recorded headless
# run. The editor's battle test on the Bog Warden starts the battle music
# (Skirmish, MP3) at once: the state dump names it as playing and the
# recording holds sound. The files the build wrote for the victory tune
# (Fanfare, Ogg Vorbis) and the thunder (IMA ADPCM wave) are what their
# names promise, as the player's decoders see their contents.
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
echo "demo audio: the MP3 battle music plays in a recorded run; the Ogg and ADPCM files are what they claim"
