#!/usr/bin/env bash
# Peak resident memory of the player while the demo is played headless
# through its busiest parts, with the end-to-end tests' input scripts: the
# town and a random battle (DemoEncounter), the town and the main menu
# (DemoMenu), the town and the shop (DemoShop). Prints each run's peak and
# the largest, and fails when that passes the limit (64 MB).
# Usage: bench/demo-peak-memory.sh PLAYER DEMO_FOLDER [LIMIT_KB]
set -euo pipefail
player=$1 demo=$2 limit=${3:-65536}
here=$(cd "$(dirname "$0")" && pwd)
inputs=$here/../tests/e2e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run goes on well past its script's last action.
runs=("DemoEncounter 2200" "DemoMenu 1100" "DemoShop 1300")
largest=0
for run in "${runs[@]}"; do
    set -- $run
    name=$1 frames=$2
    /usr/bin/time -v -o "$work/$name.time" "$player" --headless --game "$demo" --frames "$frames" --seed 7 \
        --input "$inputs/$name.input" --dump-state "$work/$name.json" >"$work/$name.out" 2>"$work/$name.err" || {
        echo "$name: the player exited with status $?"; cat "$work/$name.err"; exit 1; }
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$name.time")
    scene=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["scene"])' "$work/$name.json")
    printf '%-14s %6d frames  peak %6d KB (%s MB)  ends in scene %s\n' "$name" "$frames" "$peak" \
        "$(awk -v kb="$peak" 'BEGIN { printf "%.1f", kb / 1024 }')" "$scene"
    if [ "$peak" -gt "$largest" ]; then largest=$peak; fi
done
printf 'largest peak   %d KB (%s MB), limit %d KB\n' "$largest" \
    "$(awk -v kb="$largest" 'BEGIN { printf "%.1f", kb / 1024 }')" "$limit"
[ "$largest" -le "$limit" ]
