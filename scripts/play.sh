#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window with its server beside it on
# loopback; the server stops when the game exits.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the game, its waves and the back-end programs: the tests and benchmarks wait for test.sh.
bash scripts/build.sh pentashot waves pentashot-server pentashot-payout pentashot-verify
data="${PENTASHOT_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/pentashot}"
port="${PENTASHOT_SERVER_PORT:-8787}"
payout_port="${PENTASHOT_PAYOUT_PORT:-8788}"
mkdir -p "$data/server" "$data/payout"
# The payout provider's stand-in, which the server pays withdrawals through. Its API answers only the
# server's key: PENTASHOT_PAYOUT_KEY when set, else the key the stand-in made at its first start and keeps
# in its data folder (mode 0600). The key goes to the server through its environment, never a flag (the
# process list shows flags), and not to the game.
build/pentashot-payout --listen 127.0.0.1 --port "$payout_port" --data-dir "$data/payout" >/dev/null &
payout=$!
server=
verifier=
trap 'kill -TERM $server $verifier "$payout" 2>/dev/null; wait $server $verifier "$payout" 2>/dev/null; true' EXIT
payout_key="${PENTASHOT_PAYOUT_KEY:-}"
if [ -z "$payout_key" ]; then
  for _ in $(seq 50); do
    [ -s "$data/payout/payout-key" ] && break
    kill -0 "$payout" 2>/dev/null || break
    sleep 0.1
  done
  payout_key="$(cat "$data/payout/payout-key" 2>/dev/null || true)"
  [ -n "$payout_key" ] || echo "play.sh: the payout stand-in made no key; withdrawals will be refused" >&2
fi
PENTASHOT_PAYOUT_KEY="$payout_key" build/pentashot-server --listen 127.0.0.1 --port "$port" \
  --data-dir "$data/server" --access-log "$data/server/access.log" \
  --payout "http://127.0.0.1:$payout_port" >/dev/null &
server=$!
unset payout_key
# The game logs in once at start: give the server a moment to listen.
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
# The verifier beside the server, once that has made its database: won levels are paid once it has
# played their records again on the same content.
build/pentashot-verify --data-dir "$data/server" --content content --waves build/StreamingAssets \
  --threads 2 >/dev/null 2>>"$data/server/verify.log" &
verifier=$!
export PENTASHOT_SERVER_URL="http://127.0.0.1:$port"
# The payout login page the game opens in the browser.
export PENTASHOT_PAYOUT_URL="http://127.0.0.1:$payout_port"
status=0
env -u PENTASHOT_PAYOUT_KEY build/pentashot "$@" || status=$?
exit "$status"
