#!/usr/bin/env bash
# A level played in a real window under a virtual display (the pointer driven by xdotool: the start
# control, then shots dragged across the field) leaves a record that replays headless to the same end.
#
#   window_replay.sh PENTASHOT PENTASHOT_REPLAY OUT_DIR
set -euo pipefail
game="$1"
replay="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out/data"
export SDL_AUDIODRIVER=dummy
# 1,800 fixed steps: about 30 seconds of play, whatever the machine's speed.
xvfb-run -a -s "-screen 0 800x1000x24" bash -c '
    "$0" --level 1 --data-dir "$1/data" --frames 1800 --record-out "$1/run.rec" &
    game=$!
    for _ in $(seq 100); do
        window=$(xdotool search --pid "$game" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "window replay: no window" >&2; kill "$game"; exit 1; }
    sleep 2
    # The window opens at 405 x 720 (three quarters of the logical 540 x 960): the start control sits in
    # the middle of its panel; shots are aimed in the band above the shooter, pressed, dragged, released.
    xdotool mousemove --window "$window" 202 435 click 1
    sleep 1
    for x in 120 200 280 160 240 90 310; do
        xdotool mousemove --window "$window" "$x" 420 mousedown 1
        sleep 0.2
        xdotool mousemove --window "$window" "$((x + 8))" 426
        sleep 0.3
        xdotool mouseup 1
        sleep 2.5
    done
    wait "$game"
' "$game" "$out"
[ -s "$out/run.rec" ] || { echo "window replay: no record written" >&2; exit 1; }
verdict=$("$replay" "$out/run.rec")
echo "window replay: $verdict"
events=$(echo "$verdict" | sed -n 's/.*"events":\([0-9]*\).*/\1/p')
[ "${events:-0}" -ge 14 ] || { echo "window replay: only ${events:-0} events reached the record" >&2; exit 1; }
echo "$verdict" | grep -q '"verified":true'
# The shots were played: the window's run has fewer moves left than the same frames without a press.
"$game" --headless --level 1 --data-dir "$out/idle-data" --frames 1800 --record-out "$out/idle.rec" \
    >/dev/null 2>&1
idle=$("$replay" "$out/idle.rec")
left() { echo "$1" | sed -n 's/.*"moves_left":\([0-9-]*\).*/\1/p'; }
echo "window replay: without input $idle"
[ "$(left "$verdict")" -lt "$(left "$idle")" ] || { echo "window replay: no shot reached the field" >&2; exit 1; }
