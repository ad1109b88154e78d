#!/usr/bin/env bash
# The player started without a game shows the library: four games, one
# played before (an archive of the demo), then by title a broken one (shown
# with its error), one without VANDREL.ini (its folder name) and one whose
# title is Shift-JIS. Choosing the last starts it on its title screen;
# shutting it down there comes back to the library, with that game now
# played last and first in the list. A second run finds everything in the
# cache, and a damaged cache is rebuilt.
# Usage: GameLibrary.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config TZ=UTC
games=$work/games

mkdir -p "$games" "$XDG_CONFIG_HOME/vandrel"
cp -r "$demo" "$games/Yoake"
rm -f "$games"/Yoake/Save*.lsd
printf '[VANDREL]\r\nFullPackageFlag=1\r\nGameTitle=\x96\xe9\x96\xbe\x82\xaf\r\n' >"$games/Yoake/VANDREL.ini"
cp -r "$games/Yoake" "$games/NoIni"
rm "$games/NoIni/VANDREL.ini"
mkdir "$games/Broken"
printf '\x0bBGUPQCKPVIX' >"$games/Broken/VANDREL.ldb"
printf '[VANDREL]\nGameTitle=Broken Game\n' >"$games/Broken/VANDREL.ini"
(cd "$demo/.." && LC_ALL=C zip -q -r -X "$games/Demo.zip" "$(basename "$demo")" -x '*/Save*.lsd')
echo "1765000000 $games/Demo.zip" >"$XDG_CONFIG_HOME/vandrel/library-played.txt"

# The library's own run: no --game, so `run` cannot be used as it is.
library_run() {
    local name=$1 frames=$2
    shift 2
    (cd "$work" && timeout -k 5 120 "$player" --headless --library "$games" --frames "$frames" --seed 7 \
        --dump-state "$work/$name.json" "$@" >"$work/$name.out" 2>"$work/$name.err") || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

cat >"$work/library.input" <<'INPUT'
# The cursor down to the fourth game, the Shift-JIS title; play it.
20 tap down
24 tap down
28 tap down
40 tap decision
# Its title's command window is open by frame 420: down twice to Shut Down.
470 tap down
475 tap down
480 tap decision
INPUT
library_run played 600 --input "$work/library.input" \
    --screenshot 10:"$work/list.png" --screenshot 30:"$work/chosen.png" --screenshot 460:"$work/title.png" \
    --screenshot 599:"$work/back.png"

check_state played <<'CHECK'
library = state["library"]
games = library["games"]
assert [g["title"] for g in games] == ["夜明け", "Vandrel Demo", "Broken Game", "NoIni"], games
assert [g["folder"] for g in games] == ["Yoake", "Demo.zip", "Broken", "NoIni"], games
assert games[0]["lastPlayed"] > 1765000000 and games[1]["lastPlayed"] == 1765000000, games
assert games[2]["error"] == "Stream read error" and not games[2]["picture"], games[2]
assert all(g["error"] == "" and g["picture"] for g in games if g["folder"] != "Broken"), games
assert library["cursor"] == 0, library  # on the game just played
CHECK
compare_golden library list chosen title

# The second run reads nothing but the cache; a damaged one is rebuilt.
library_run cached 2
check "cached" 'len(state["library"]["games"]) == 4'
head -c 100 "$XDG_CONFIG_HOME/vandrel/library.cache" >"$work/cut" && mv "$work/cut" "$XDG_CONFIG_HOME/vandrel/library.cache"
library_run rebuilt 2
check "rebuilt" '[g["title"] for g in state["library"]["games"]][0] == "夜明け"'
test "$(stat -c %s "$XDG_CONFIG_HOME/vandrel/library.cache")" -gt 100

# Escape on the library opens the settings screen over it, in the player's
# own window style: the music volume set to 50 % there is saved when it
# closes, and the library is back under it.
{
    printf '10 tap key:Escape\n11 tap key:Right\n12 tap key:Down\n'
    for frame in $(seq 13 22); do printf '%d tap key:Left\n' "$frame"; done
    printf '24 tap key:Escape\n'
} >"$work/settings.input"
library_run settings 40 --input "$work/settings.input" --screenshot 23:"$work/settings.png"
grep -qx 'MusicVolume = 50' "$XDG_CONFIG_HOME/vandrel/vandrel.ini" \
    || { echo "no volume saved from the library:"; cat "$XDG_CONFIG_HOME/vandrel/vandrel.ini"; exit 1; }
check "settings" 'len(state["library"]["games"]) == 4'
