#!/usr/bin/env bash
# The player runs the demo headless for 300 frames, and the same run twice
# writes the same screenshot and state dump byte for byte. The dump shows the
# demo's starting party as its database sets it up.
# Usage: HeadlessDemoRun.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

run() {
    local name=$1
    timeout -k 5 60 "$player" --headless --game "$demo" --frames 300 --seed 7 \
        --screenshot "299:$work/$name.png" \
        --dump-state "$work/$name.json" >"$work/$name.out" 2>"$work/$name.err" || {
        echo "run $name exited with status $?"; cat "$work/$name.err"; exit 1; }
    [ -s "$work/$name.png" ] || { echo "run $name wrote no screenshot"; exit 1; }
}

run a
run b
cmp "$work/a.png" "$work/b.png"
cmp "$work/a.json" "$work/b.json"
grep -q '"frame": 300' "$work/a.json" || { echo "state dump of a 300-frame run:"; cat "$work/a.json"; exit 1; }
/usr/bin/python3 - "$work/a.json" <<'CHECK' || { echo "state dump:"; cat "$work/a.json"; exit 1; }
import json, sys
state = json.load(open(sys.argv[1]))
assert state["gold"] == 0, state["gold"]
assert [(m["id"], m["name"], m["level"]) for m in state["party"]] == [(1, "Maren", 1), (2, "Tobin", 2)], state["party"]
assert all(m["hp"] > 0 and m["sp"] >= 0 for m in state["party"]), state["party"]
assert state["items"] == [], state["items"]
CHECK
echo "headless demo run: deterministic"
