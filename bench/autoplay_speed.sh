#!/usr/bin/env bash
# Frames per wall second of autoplay, levels 1..10 (seed 1) from the command line, start-up included,
# for two builds side by side: each round runs both, one after the other, on the same pinned core, so
# that the machine's load weighs on both alike; the medians and their ratio are printed. Frames per CPU
# second (user and system time of the runs) are printed too: on a shared machine they move less.
#
#   bash bench/autoplay_speed.sh BASE_BINARY BASE_WAVES NEW_BINARY NEW_WAVES [ROUNDS] [CORE]
set -euo pipefail
base=$(realpath "$1") baseWaves=$(realpath "$2") new=$(realpath "$3") newWaves=$(realpath "$4")
rounds=${5:-5} core=${6:-2}
# Prints the frames played, the wall seconds and the CPU seconds taken by levels 1..10.
play() {
    local bin=$1 waves=$2 frames=0 start end d line out cpu=0 TIMEFORMAT='%U %S'
    start=$(date +%s.%N)
    for level in $(seq 1 10); do
        d=$(mktemp -d)
        out=$(mktemp)
        { time SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy taskset -c "$core" "$bin" --headless --level "$level" \
            --autoplay --seed 1 --data-dir "$d" --waves "$waves" 2>/dev/null >"$out"; } 2>"$out.time"
        line=$(tail -1 "$out")
        read -r user sys <"$out.time"
        cpu=$(echo "$cpu + $user + $sys" | bc -l)
        rm -rf "$d" "$out" "$out.time"
        frames=$((frames + $(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' <<<"$line")))
    done
    end=$(date +%s.%N)
    echo "$frames $(echo "$end - $start" | bc -l) $cpu"
}
median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
baseRates=() newRates=() baseCpu=() newCpu=()
for r in $(seq 1 "$rounds"); do
    read -r f s c < <(play "$base" "$baseWaves")
    baseRates+=("$(echo "$f / $s" | bc -l)")
    baseCpu+=("$(echo "$f / $c" | bc -l)")
    read -r f s c < <(play "$new" "$newWaves")
    newRates+=("$(echo "$f / $s" | bc -l)")
    newCpu+=("$(echo "$f / $c" | bc -l)")
    printf 'round %d: base %.0f, new %.0f frames/s (per CPU second: %.0f, %.0f)\n' "$r" "${baseRates[-1]}" \
        "${newRates[-1]}" "${baseCpu[-1]}" "${newCpu[-1]}"
done
b=$(printf '%s\n' "${baseRates[@]}" | median) n=$(printf '%s\n' "${newRates[@]}" | median)
printf 'median: base %.0f, new %.0f frames per wall second; ratio %.3f\n' "$b" "$n" "$(echo "$n / $b" | bc -l)"
b=$(printf '%s\n' "${baseCpu[@]}" | median) n=$(printf '%s\n' "${newCpu[@]}" | median)
printf 'median: base %.0f, new %.0f frames per CPU second; ratio %.3f\n' "$b" "$n" "$(echo "$n / $b" | bc -l)"
