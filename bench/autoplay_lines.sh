#!/usr/bin/env bash
# The autoplay line of every level 1..175 for seeds 1..3, sorted, for comparing play before and after a
# change: run it with both binaries and diff the two files.
#
#   bash bench/autoplay_lines.sh BINARY OUT [WAVES]   (WAVES defaults to build/StreamingAssets)
set -euo pipefail
bin=$(realpath "$1")
out=$2
waves=$(realpath "${3:-$(dirname "$0")/../build/StreamingAssets}")
run() {
    d=$(mktemp -d)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --level "$1" --autoplay --seed "$2" \
        --data-dir "$d" --waves "$waves" 2>/dev/null | tail -1
    rm -rf "$d"
}
export -f run
export bin waves
for l in $(seq 1 175); do for s in 1 2 3; do echo "$l $s"; done; done |
    xargs -P 6 -n 2 bash -c 'echo "$0 $1 $(run $0 $1)"' | sort -n -k1 -k2 > "$out"
