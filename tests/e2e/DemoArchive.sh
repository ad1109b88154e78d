#!/usr/bin/env bash
# The demo played from a zip archive, never unpacked: the archive holds the
# demo in a folder of its own, with the title picture renamed to a Shift-JIS
# name (the bytes a Windows archiver stores, without the UTF-8 flag) that the
# database names. The save-and-load walk (DemoSaveLoad.input) must show the
# same title and load screens as from the folder, and its saves must land in
# the user data folder of the game. `vandrel-kit check` and `unpack` read the
# archive too, and a damaged archive stops the player with its reason.
# Usage: DemoArchive.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
kit=$(dirname "$player")/vandrel-kit
export XDG_DATA_HOME=$work/data

sjisTitle=$(printf '\x96\xe9\x96\xbe\x82\xaf')  # "夜明け"
mkdir -p "$work/tree"
cp -r "$demo" "$work/tree/Demo"
rm -f "$work"/tree/Demo/Save*.lsd
mv "$work/tree/Demo/Title/Dawn.xyz" "$work/tree/Demo/Title/$sjisTitle.xyz"
"$kit" dump "$work/tree/Demo/VANDREL.ldb" >"$work/database.json"
/usr/bin/python3 - "$work/database.json" <<'EDIT'
import json, sys
document = json.load(open(sys.argv[1]))
def rename(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "titlePicture":
                node[key] = "夜明け"
            else:
                rename(value)
    elif isinstance(node, list):
        for value in node:
            rename(value)
rename(document)
json.dump(document, open(sys.argv[1], "w"), ensure_ascii=False)
EDIT
"$kit" build "$work/database.json" "$work/tree/Demo/VANDREL.ldb"
(cd "$work/tree" && LC_ALL=C zip -q -r -X "$work/Demo.zip" Demo)
rm -rf "$work/tree"

# The name went in as raw Shift-JIS bytes, not flagged as UTF-8.
/usr/bin/python3 - "$work/Demo.zip" <<'CHECK'
import sys, zipfile
entries = [e for e in zipfile.ZipFile(sys.argv[1]).infolist() if e.filename.startswith("Demo/Title/")]
raw = [e for e in entries if e.filename.encode("cp437") == b"Demo/Title/\x96\xe9\x96\xbe\x82\xaf.xyz"]
assert raw and not raw[0].flag_bits & 0x800, [(e.filename, e.flag_bits) for e in entries]
CHECK

game=$work/Demo.zip input=$here/DemoSaveLoad.input limit=180
run loaded 1518 --screenshot "369:$work/title.png" --screenshot "1368:$work/load.png"
for slot in 01 02 03; do
    [ -s "$work/data/vandrel/Demo/Save$slot.lsd" ] || { echo "no Save$slot.lsd"; ls -R "$work/data"; exit 1; }
done
check_state loaded <<'CHECK'
assert state["scene"] == 0, state["scene"]
assert (state["mapId"], state["partyX"], state["partyY"], state["partyFacing"]) == (1, 15, 10, 2), state
CHECK
compare_golden demo_saveload 0369_title:title 1368_load:load

# `vandrel Demo.zip` plays it as well.
timeout -k 5 60 "$player" "$work/Demo.zip" --headless --frames 5 >"$work/plain.out" 2>"$work/plain.err" || {
    echo "vandrel Demo.zip failed"; cat "$work/plain.err"; exit 1; }

"$kit" check "$work/Demo.zip" >"$work/check.out" || { echo "check failed"; cat "$work/check.out"; exit 1; }
"$kit" unpack "$work/Demo.zip" "$work/unpacked" >"$work/unpack.out" || { echo "unpack failed"; exit 1; }
grep -q '"titlePicture": "夜明け"' "$work/unpacked/VANDREL.ldb.json" || { echo "unpack lost the title"; exit 1; }

# A cut archive: the player names it and stops.
head -c 100000 "$work/Demo.zip" >"$work/Cut.zip"
if "$player" --headless --game "$work/Cut.zip" --frames 5 >"$work/cut.out" 2>"$work/cut.err"; then
    echo "the cut archive played"; exit 1
fi
grep -q "Cannot open archive \"$work/Cut.zip\"" "$work/cut.err" || { echo "no reason given:"; cat "$work/cut.err"; exit 1; }
echo "demo archive: played, saved and loaded from a zip; checked, unpacked; a cut one refused"
