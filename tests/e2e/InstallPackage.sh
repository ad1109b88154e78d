#!/usr/bin/env bash
# The Debian package that CPack makes of the build tree installs and plays
# the demo. The package is built from the tree the other tests run from (no
# second build), unpacked with dpkg-deb into a private root, and then:
# its control data names the libraries the programs link and the data
# packages they open; every file lies under /usr; the manual pages render
# without warnings; the menu entry is valid and names the installed player,
# demo and icon; the installed vandrel-kit finds the installed demo whole;
# the installed vandrel, started inside the installed demo's folder with no
# --game, plays 720 frames headless to the same pictures and state as the
# build tree's player on the build tree's demo; and started in a folder
# without a game it fails with the message that names that folder.
# Usage: InstallPackage.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
fail() { echo "install package: $*"; exit 1; }
for tool in cpack dpkg-deb man desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.out" 2>&1 || {
    cat "$work/cpack.out"; fail "cpack failed"; }
packages=("$work"/package/vandrel_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "expected one vandrel_*.deb, found: ${packages[*]}"
deb=${packages[0]}

# Control data.
[ "$(dpkg-deb -f "$deb" Package)" = vandrel ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libfluidsynth3 libfreetype6 libavcodec59 libavformat59 libswscale6 libswresample4 \
              libinih1 zlib1g xfonts-shinonome fonts-ipafont-gothic fonts-ipafont-mincho timgm6mb-soundfont; do
    grep -Eq "(^|[ ,|])$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# Every dependency is a package Debian has: one of each group of
# alternatives is installed here (install-deps put them there).
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    found=0
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
        name=$(awk '{print $1}' <<<"$alternative")
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' && found=1
    done
    [ $found = 1 ] || fail "no package of \"$group\" is installed"
done
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in vandrel vandrel-kit; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program missing or not executable"
    if ldd "$root/usr/bin/$program" | grep -q 'not found'; then
        ldd "$root/usr/bin/$program"; fail "$program needs a library that is not installed"
    fi
    "$root/usr/bin/$program" --version | grep -Eq "^$program [0-9]+\.[0-9]+\.[0-9]+" || fail "$program --version"
done

# Manual pages.
for page in vandrel vandrel-kit; do
    file=$root/usr/share/man/man1/$page.1.gz
    [ -f "$file" ] || fail "manual page $page(1) missing"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.man" 2>"$work/$page.man.err" || {
        cat "$work/$page.man.err"; fail "man cannot show $page(1)"; }
    [ ! -s "$work/$page.man.err" ] || { cat "$work/$page.man.err"; fail "$page(1) renders with warnings"; }
    grep -q "^NAME" "$work/$page.man" && grep -q "^SYNOPSIS" "$work/$page.man" || fail "$page(1) lacks NAME or SYNOPSIS"
    grep -Eq "^ +$page - " "$work/$page.man" || fail "$page(1) has no NAME line for $page"
done
grep -q -- "--headless" "$work/vandrel.man" || fail "vandrel(1) does not describe --headless"
grep -q "render-map" "$work/vandrel-kit.man" || fail "vandrel-kit(1) does not describe render-map"

# Menu entry and icon.
entry=$root/usr/share/applications/vandrel.desktop
[ -f "$entry" ] || fail "menu entry missing"
desktop-file-validate "$entry" || fail "menu entry is not valid"
grep -qx 'Exec="/usr/bin/vandrel" --game "/usr/share/vandrel/demo" --window' "$entry" ||
    fail "menu entry does not start the installed demo: $(grep ^Exec "$entry")"
grep -qx 'Icon=vandrel' "$entry" || fail "menu entry names another icon"
icon=$root/usr/share/icons/hicolor/scalable/apps/vandrel.svg
/usr/bin/python3 - "$icon" <<'CHECK' || fail "icon is not an SVG picture"
import sys, xml.etree.ElementTree as tree
svg = tree.parse(sys.argv[1]).getroot()
assert svg.tag == "{http://www.w3.org/2000/svg}svg", svg.tag
assert len(list(svg.iter())) > 5
CHECK

# The installed demo.
demo=$root/usr/share/vandrel/demo
"$root/usr/bin/vandrel-kit" check "$demo" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "the installed demo is not whole"; }

# The installed demo holds the same files as the build tree's.
(cd "$demo" && find . -type f | sort) >"$work/installed.files"
while read -r file; do
    cmp -s "$demo/$file" "$build/demo/$file" || fail "installed demo file $file differs from the build's"
done <"$work/installed.files"
grep -qx './VANDREL.ldb' "$work/installed.files" || fail "the installed demo has no database"

# Play it from inside its folder, as a player who starts vandrel there, and
# the build tree's player on the build tree's demo with the same input: the
# two runs show the same pictures and end in the same state. The input taps
# the decision key now and then, so the run gets past whatever the demo
# opens with; before the last tap, up and left take name input's cursor to
# Done, so the hero's naming ends with her name kept. The user folders are
# private, so nothing of this machine's user leaks in.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"
{ for frame in 400 460 520 580 640; do echo "$frame tap decision"; done
  echo "680 tap up"; echo "690 tap left"; echo "700 tap decision"; } >"$work/play.input"
play() {
    local name=$1 folder=$2 program=$3; shift 3
    (cd "$folder" && timeout -k 5 120 "$program" "$@" --headless --frames 720 --seed 7 --input "$work/play.input" \
        --screenshot "299:$work/$name-0299.png" --screenshot "719:$work/$name-0719.png" \
        --dump-state "$work/$name.json") >"$work/$name.out" 2>"$work/$name.err" || {
        cat "$work/$name.err"; fail "run $name ended with an error"; }
}
play installed "$demo" "$root/usr/bin/vandrel"
play built "$work" "$build/vandrel" --game "$build/demo"
for frame in 0299 0719; do
    /usr/bin/python3 "$here/ComparePictures.py" shows "$work/installed-$frame.png"
    /usr/bin/python3 "$here/ComparePictures.py" same "$work/built-$frame.png" "$work/installed-$frame.png"
done
cmp "$work/built.json" "$work/installed.json" || fail "the installed run ends in another state than the build's"
/usr/bin/python3 - "$work/installed.json" <<'CHECK' || { cat "$work/installed.json"; fail "state dump"; }
import json, sys
state = json.load(open(sys.argv[1]))
assert state["frame"] == 720, state["frame"]
assert state["party"], "no party"
CHECK

# Outside a game folder the installed player opens the game library, here
# empty; a folder without a game named with --game is a clear error, no crash.
mkdir -p "$work/empty" "$work/empty-data"
(cd "$work/empty" && XDG_DATA_HOME="$work/empty-data" timeout -k 5 60 "$root/usr/bin/vandrel" --headless --frames 10 \
    --dump-state "$work/library.json") >"$work/library.out" 2>"$work/library.err" \
    || { cat "$work/library.err"; fail "the library without games did not run"; }
/usr/bin/python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["library"]["games"] == []' \
    "$work/library.json" || { cat "$work/library.json"; fail "no empty library outside a game folder"; }
status=0
(cd "$work/empty" && timeout -k 5 60 "$root/usr/bin/vandrel" --game "$work/empty" --headless --frames 10) \
    >"$work/empty.out" 2>"$work/empty.err" || status=$?
[ $status -ne 0 ] && [ $status -lt 124 ] || { cat "$work/empty.err"; fail "status $status for a folder without a game"; }
grep -q "No game database VANDREL.ldb in the folder \"$work/empty/\"" "$work/empty.err" || {
    cat "$work/empty.err"; fail "no message naming the folder without a game"; }
echo "install package: $(basename "$deb") installs and plays the demo"
