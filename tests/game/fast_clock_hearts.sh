#!/usr/bin/env bash
# The game on the server's clock with the device's clocks run a thousand times fast (libfaketime speeds
# the monotonic clock too): eight seconds of play are over two hours to the device and 40 minutes of frame time, but a heart refill of half an hour
# is granted against the server's readings only, so none is.
set -euo pipefail
game="$1"
server="$2"
dir=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/server" "$dir/game"
"$server" --port 0 --data-dir "$dir/server" >"$dir/server.log" 2>&1 &
pid=$!
port=""
for _ in $(seq 100); do
    port=$(sed -n 's/.*"port":\([0-9]*\).*/\1/p' "$dir/server.log" | head -1)
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || { echo "fast clock: the server did not start" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A player with four hearts, as a lost level leaves them.
"$game" --headless --frames 2 --data-dir "$dir/game" >/dev/null 2>&1
sqlite3 "$dir/game/store.sqlite3" "insert into prefs values('FirstSave2',0,1),('heartCount',0,4);"
PENTASHOT_SERVER_URL="http://127.0.0.1:$port" faketime -f '+0 x1000' \
    "$game" --headless --scene 5 --frames 150000 --data-dir "$dir/game" >"$dir/game.log" 2>&1
readings=$(grep -c "got the php information" "$dir/game.log" || true)
hearts=$(sqlite3 "$dir/game/store.sqlite3" "select value from prefs where key='heartCount';")
started=$(sqlite3 "$dir/game/store.sqlite3" "select value from prefs where key='HeartTime';")
echo "fast clock: $readings readings of the server, hearts $hearts, refill started at '$started'"
[ "$readings" -gt 1 ] || { echo "fast clock: the server was read $readings times" >&2; exit 1; }
[ -n "$started" ] || { echo "fast clock: no refill started" >&2; exit 1; }
[ "$hearts" = 4 ] || { echo "fast clock: a heart was granted on the device's clock" >&2; exit 1; }
