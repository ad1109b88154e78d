# What the end-to-end scripts share. A script sets `player`, `demo` and
# `work` from its arguments and sources this file, which empties the work
# folder and sets `here` (this folder) and `golden` (the golden pictures).
# `run` reads these variables, each with a default:
#   game    the game folder (the demo)
#   input   the input script (none)
#   seed    the random seed (7)
#   limit   the seconds a run may take (120)
#   words   an array of the words the player takes before its options (none)

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
golden=$here/../fixtures/golden
words=()
rm -rf "$work" && mkdir -p "$work"

# run NAME FRAMES [OPTIONS...]: the headless player for FRAMES frames, its
# state dump in $work/NAME.json and its output beside it. A failed run
# shows its errors and ends the script.
run() {
    local name=$1 frames=$2
    shift 2
    local inputOption=()
    if [ -n "${input:-}" ]; then inputOption=(--input "$input"); fi
    timeout -k 5 "${limit:-120}" "$player" "${words[@]}" --headless --game "${game:-$demo}" --frames "$frames" \
        --seed "${seed:-7}" "${inputOption[@]}" --dump-state "$work/$name.json" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
}

# check_state NAME [ARGUMENTS...] <<'CHECK' ... CHECK: the Python read from
# standard input runs with `state`, the state dump of run NAME, and the
# arguments as sys.argv[2:]. A failed assertion shows the dump and ends the
# script.
check_state() {
    local name=$1
    shift
    /usr/bin/python3 -c '
import json, sys
state = json.load(open(sys.argv[1]))
exec(compile(sys.stdin.read(), "check", "exec"))' "$work/$name.json" "$@" || {
        echo "state dump $name:"; cat "$work/$name.json"; exit 1; }
}

# check NAME EXPRESSION: a Python expression over the state dump `state` of
# run NAME that must hold.
check() {
    check_state "$1" "$2" <<'CHECK'
assert eval(sys.argv[2]), sys.argv[2]
CHECK
}

# compare_golden PREFIX PICTURE...: each PICTURE, GOLDEN:SHOT or one name
# for both, compares the screenshot $work/SHOT.png pixel for pixel with the
# golden picture PREFIX_GOLDEN.png. With VANDREL_UPDATE_GOLDEN=1 the golden
# picture is written anew first (look at it).
compare_golden() {
    local prefix=$1 picture
    shift
    for picture in "$@"; do
        if [ -n "${VANDREL_UPDATE_GOLDEN:-}" ]; then
            cp "$work/${picture##*:}.png" "$golden/${prefix}_${picture%%:*}.png"
        fi
        /usr/bin/python3 "$here/ComparePictures.py" same "$golden/${prefix}_${picture%%:*}.png" "$work/${picture##*:}.png"
    done
}
