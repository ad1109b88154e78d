#!/usr/bin/env bash
# The built demo unpacked into a source tree and packed again is the same
# game folder, file for file and byte for byte; the tree holds no data file or
# XYZ/BMP picture in binary form; and a field changed in the tree's JSON
# (map 1's name, edited as text) reaches the packed game and nothing else does.
# Usage: SourceTreeRoundTrip.sh VANDREL_KIT DEMO_FOLDER WORK_FOLDER
set -euo pipefail
kit=$1 built=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
# A copy, so that a save another test writes into the built demo meanwhile
# cannot come between the unpack and the comparison.
demo=$work/demo
cp -r "$built" "$demo"

"$kit" unpack "$demo" "$work/tree" >"$work/unpack.out" 2>"$work/unpack.err" || {
    echo "unpack failed:"; cat "$work/unpack.err"; exit 1; }
# Our writers wrote every file of the demo, so nothing is reported.
if [ -s "$work/unpack.err" ]; then echo "unpack reported:"; cat "$work/unpack.err"; exit 1; fi
binary=$(find "$work/tree" -type f \( -iname '*.ldb' -o -iname '*.lmt' -o -iname '*.lmu' -o -iname '*.xyz' \
    -o -iname '*.bmp' \))
if [ -n "$binary" ]; then echo "left in binary form:"; echo "$binary"; exit 1; fi
for source in VANDREL.ldb.json VANDREL.lmt.json Map0001.lmu.json ChipSet/Town.bmp.png Title/Dawn.xyz.png; do
    [ -f "$work/tree/$source" ] || { echo "missing from the tree: $source"; exit 1; }
done

"$kit" pack "$work/tree" "$work/game" >"$work/pack.out" 2>"$work/pack.err" || {
    echo "pack failed:"; cat "$work/pack.err"; exit 1; }
diff -r "$demo" "$work/game" || { echo "the packed demo differs from the built one"; exit 1; }

# An author's edit, as a text edit of one line.
grep -q '"name": "Harbour Green"' "$work/tree/VANDREL.lmt.json" || {
    echo "map 1's name is not on a line of its own"; exit 1; }
sed -i 's/"name": "Harbour Green"/"name": "Harbour Grey"/' "$work/tree/VANDREL.lmt.json"
"$kit" pack "$work/tree" "$work/edited" >/dev/null 2>"$work/edited.err" || {
    echo "pack of the edited tree failed:"; cat "$work/edited.err"; exit 1; }
"$kit" dump "$work/edited/VANDREL.lmt" | grep -q '"name": "Harbour Grey"' || {
    echo "the edited name is not in the packed map tree"; exit 1; }
if cmp -s "$demo/VANDREL.lmt" "$work/edited/VANDREL.lmt"; then echo "the packed map tree did not change"; exit 1; fi
diff -r -x VANDREL.lmt "$demo" "$work/edited" || { echo "the edit changed other files"; exit 1; }
echo "source tree round trip: $(find "$demo" -type f | wc -l) files the same; the edit reached the game"
