#!/usr/bin/env bash
# Translated games: the demo's title commands, some of its words and the
# opening's lines in Russian (code page 1251, named by the game's
# VANDREL.ini) and in French (code page 1252, no setting: the player guesses
# it from the database). Each variant is built from the demo's own JSON with
# vandrel-kit and the code page, then played to the title (golden picture)
# and to the opening's first page (golden picture of the windows, and its
# lines and the code page in the state dump). With VANDREL_UPDATE_GOLDEN=1 the pictures are
# written anew (look at them: every letter must read right).
# Usage: TranslatedDemo.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
source "$(dirname "$0")/Helpers.sh"
source_tree=$here/../../demo
kit=$(dirname "$player")/vandrel-kit

# Writes the variant's JSON: translated texts put into the demo's database
# and first map. Texts are UTF-8 here; the kit writes them in the code page.
translate() {
    /usr/bin/python3 - "$source_tree" "$work/$1" "$1" <<'PY'
import json, sys
source, out, language = sys.argv[1], sys.argv[2], sys.argv[3]
words = {
    "ru": {
        "vocabulary": {"newGameCommand": "Новая игра", "continueCommand": "Продолжить",
                       "shutDownCommand": "Выход", "itemCommand": "Вещи", "skillCommand": "Умения",
                       "equipmentCommand": "Снаряжение", "saveCommand": "Запись", "endGameCommand": "Конец"},
        "actors": {1: "Марен", 2: "Тобин"},
        "opening": ["\\C[2]\\N[1]\\C[0]: Доброе утро, Гавань!", "Весь город уже на ногах.",
                    "\\C[2]\\N[2]\\C[0]: Исольда звала нас.", "Её синий дом вверх по тропе."],
    },
    "fr": {
        "vocabulary": {"newGameCommand": "Nouvelle partie", "continueCommand": "Continuer",
                       "shutDownCommand": "Arrêter", "itemCommand": "Objets", "skillCommand": "Talents",
                       "equipmentCommand": "Équiper", "saveCommand": "Sauver", "endGameCommand": "Quitter",
                       "victory": "Victoire !", "defeat": "L'équipe est tombée..."},
        "actors": {1: "Maren", 2: "Tobin"},
        "opening": ["\\C[2]\\N[1]\\C[0]: Bonjour, Havre-Vert !", "Toute la ville est déjà debout.",
                    "\\C[2]\\N[2]\\C[0]: Ysolde nous a appelés.", "Sa maison bleue est là-haut, ça."],
    },
}[language]
database = json.load(open(source + "/VANDREL.ldb.json"))
database["vocabulary"].update(words["vocabulary"])
for actor in database["actors"]:
    actor["name"] = words["actors"].get(actor["id"], actor["name"])
json.dump(database, open(out + "/VANDREL.ldb.json", "w"), ensure_ascii=False, indent=1)
town = json.load(open(source + "/Map0001.lmu.json"))
opening = next(event for event in town["events"] if event["name"] == "Opening")
lines = [command for command in opening["pages"][0]["script"] if command["code"] in (10110, 20110)]
assert len(lines) == 4, lines
for command, text in zip(lines, words["opening"]):
    command["text"] = text
json.dump(town, open(out + "/Map0001.lmu.json", "w"), ensure_ascii=False, indent=1)
PY
}

# variant CODEPAGE SETTING: the demo folder with the translated files, built
# with the code page; SETTING is the Codepage line of its VANDREL.ini.
variant() {
    local name=$1 codepage=$2 setting=$3
    mkdir -p "$work/$name"
    cp -r "$demo" "$work/$name/game"
    translate "$name"
    printf '[VANDREL]\nFullPackageFlag=1\nGameTitle=Vandrel Demo\n%s' "$setting" > "$work/$name/game/VANDREL.ini"
    for file in VANDREL.ldb Map0001.lmu; do
        "$kit" build --codepage "$codepage" "$work/$name/$file.json" "$work/$name/game/$file" \
            || { echo "kit build of $name $file failed"; exit 1; }
    done
}

variant ru 1251 $'Codepage=1251\n'
variant fr 1252 ''

# The title's window is open at frame 369, New Game is chosen at 370 and the
# opening's first page has typed out by 525.
printf '370 tap decision\n' > "$work/opening.input"
# The title and the opening of the variant NAME.
opening() {
    local name=$1
    game=$work/$name/game input=$work/opening.input seed=1 \
        run "$name" 526 --screenshot "369:$work/${name}_title.png" --screenshot "525:$work/${name}_opening.png"
}

# Expected: the code page and where it came from, the party's names and
# the message lines, as JSON.
expect() {
    check_state "$1" "$2" "$3" "$4" <<'CHECK'
assert state["codePage"] == json.loads(sys.argv[2]), state["codePage"]
assert [member["name"] for member in state["party"]] == json.loads(sys.argv[3]), state["party"]
assert state["message"] == json.loads(sys.argv[4]), state["message"]
CHECK
}

opening ru
expect ru '{"name": "1251", "from": "setting"}' '["Марен", "Тобин"]' \
    '["\\C[2]Марен\\C[0]: Доброе утро, Гавань!", "Весь город уже на ногах."]'
opening fr
expect fr '{"name": "1252", "from": "detected"}' '["Maren", "Tobin"]' \
    '["\\C[2]Maren\\C[0]: Bonjour, Havre-Vert !", "Toute la ville est déjà debout."]'

# The French game names its hero in the opening's name input: "Maren" is
# erased and "Léa" typed, the "é" from the second page, which holds the upper
# half of code page 1252 (its cell at column 0 of row 5). The cursor starts
# on "A" of the first page; the page switch keeps its place.
name_input() {
    local frame=614 key
    for key in "$@"; do
        frame=$((frame + 6))
        echo "$frame tap $key"
    done
}
{
    printf '370 tap decision\n529 tap decision\n589 tap decision\n'
    name_input cancel cancel cancel cancel cancel \
        down right decision \
        up up right right right right right decision \
        up up up left left left left left left decision \
        right right right right right right down down down decision \
        up up up up up left left left left left left decision \
        down down down down down left decision
} > "$work/name.input"
game=$work/fr/game input=$work/name.input run fr_named 1000 --screenshot "722:$work/fr_name_page1.png"
check_state fr_named <<'CHECK'
assert state["scene"] == 0, state["scene"]
assert [member["name"] for member in state["party"]] == ["Léa", "Tobin"], state["party"]
CHECK
compare_golden translated fr_name_page1

# Only the windows are compared, so that changes to the demo's town or
# title art leave this test alone: the title's command window and the
# message window with its face.
crop() {
    /usr/bin/python3 - "$here" "$@" <<'PY'
import struct, sys, zlib
sys.path.insert(0, sys.argv[1])
from ComparePictures import read_png
source, target, left, top, right, bottom = sys.argv[2], sys.argv[3], *map(int, sys.argv[4:8])
_, _, rows = read_png(source)
raw = b"".join(b"\0" + bytes(v for pixel in row[left:right] for v in pixel) for row in rows[top:bottom])
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
header = struct.pack(">IIBBBBB", right - left, bottom - top, 8, 2, 0, 0, 0)
open(target, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                         + chunk(b"IEND", b""))
PY
}

for picture in ru_title ru_opening fr_title fr_opening; do
    case $picture in
        *_title) crop "$work/$picture.png" "$work/${picture}_window.png" 100 145 220 215 ;;
        *) crop "$work/$picture.png" "$work/${picture}_window.png" 0 160 320 240 ;;
    esac
    if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
        cp "$work/${picture}_window.png" "$golden/translated_$picture.png"
    fi
    /usr/bin/python3 "$here/ComparePictures.py" same "$golden/translated_$picture.png" "$work/${picture}_window.png"
done
echo "translated demo: Russian and French text read and show in their code pages; a French name is typed"
