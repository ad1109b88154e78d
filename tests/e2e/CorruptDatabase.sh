#!/usr/bin/env bash
# A damaged database stops the headless player with "Stream read error" and a
# non-zero status, well before any frame limit would.
# Usage: CorruptDatabase.sh PLAYER DEMO_FOLDER WORK_FOLDER
set -euo pipefail
player=$1 demo=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
size=$(stat -c %s "$demo/VANDREL.ldb")

# Kept bytes of the database: its header cut, the first chunk cut, halfway,
# and all but the last byte.
for keep in 5 20 $((size / 2)) $((size - 1)); do
    game="$work/game-$keep"
    cp -r "$demo" "$game"
    truncate -s "$keep" "$game/VANDREL.ldb"
    status=0
    timeout -k 5 30 "$player" --headless --game "$game" --frames 100000 >"$game.out" 2>"$game.err" || status=$?
    if [ "$status" = 0 ] || [ "$status" = 124 ]; then
        echo "database cut to $keep of $size bytes: status $status (0 = accepted, 124 = hung)"; exit 1
    fi
    grep -q "Stream read error" "$game.err" || {
        echo "database cut to $keep of $size bytes: no read error reported"; cat "$game.err"; exit 1; }
done
echo "corrupt databases: all rejected"
