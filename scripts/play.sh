#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window with its server beside it on
# loopback; the server stops when the game exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
data="${PENTASHOT_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/pentashot}"
port="${PENTASHOT_SERVER_PORT:-8787}"
payout_port="${PENTASHOT_PAYOUT_PORT:-8788}"
mkdir -p "$data/server" "$data/payout"
# The payout provider's stand-in, which the server pays withdrawals through.
build/pentashot-payout --listen 127.0.0.1 --port "$payout_port" --data-dir "$data/payout" >/dev/null &
payout=$!
build/pentashot-server --listen 127.0.0.1 --port "$port" --data-dir "$data/server" \
  --access-log "$data/server/access.log" --payout "http://127.0.0.1:$payout_port" >/dev/null &
server=$!
trap 'kill -TERM "$server" "$payout" 2>/dev/null; wait "$server" "$payout" 2>/dev/null; true' EXIT
# The game logs in once at start: give the server a moment to listen.
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
export PENTASHOT_SERVER_URL="http://127.0.0.1:$port"
status=0
build/pentashot "$@" || status=$?
exit "$status"
