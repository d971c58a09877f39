#!/usr/bin/env bash
# Starts a payout stand-in and a pentashot-server with its console on free loopback ports, then runs
# console_browser_test.js in headless Chromium against them. Usage: run_console_browser_test.sh BUILD_DIR
# [SHOTS_DIR] (screenshots go to a scratch folder unless one is given). The browser driver comes from
# scripts/setup.sh ($PENTASHOT_NPM_DIR, default .cache/npm).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
test_name="console test"
source "$repo/scripts/lib/background.sh"
shots="${2:-$scratch/shots}"
mkdir -p "$shots"

password="$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')"
key="$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')"
digest="$(printf '%s\n' "$password" | "$build/pentashot-server" --admin-digest)"
cat >"$scratch/server.json" <<JSON
{
    // The console on a port of its own, its credential only here.
    "admin-listen": "127.0.0.1:0",
    "admin-password-digest": "$digest",
    "payout-key": "$key"
}
JSON

# The credential never comes from the command line, and a console without one does not start.
if "$build/pentashot-server" --admin-password-digest "$digest" --port 0 >"$scratch/flag.log" 2>&1; then
  fail "the server took the admin digest from the command line"
fi
grep -q "read only from the --config file" "$scratch/flag.log" || { cat "$scratch/flag.log" >&2; fail "no reason given"; }
if timeout 10 "$build/pentashot-server" --admin-listen 127.0.0.1:0 --port 0 --data-dir "$scratch" --access-log off \
  >"$scratch/nodigest.log" 2>&1; then
  fail "the console started without a credential"
fi
grep -q "needs \"admin-password-digest\"" "$scratch/nodigest.log" || { cat "$scratch/nodigest.log" >&2; fail "no reason given"; }

mkdir -p "$scratch/payout" "$scratch/server"
PENTASHOT_PAYOUT_KEY="$key" "$build/pentashot-payout" --port 0 --data-dir "$scratch/payout" >"$scratch/payout.log" 2>&1 &
pids+=($!)
payout_port="$(port_of "$scratch/payout.log" listening $!)"
# PENTASHOT_CONSOLE_DATABASE=postgresql://... runs the same test over PostgreSQL. The background settler
# waits an hour, so the operator's settle is the one that books the failed payment.
"$build/pentashot-server" --config "$scratch/server.json" --port 0 --data-dir "$scratch/server" --access-log off \
  ${PENTASHOT_CONSOLE_DATABASE:+--database "$PENTASHOT_CONSOLE_DATABASE"} --payout "http://127.0.0.1:$payout_port" --payout-timeout-ms 500 \
  --settle-interval-ms 3600000 >"$scratch/server.log" 2>&1 &
pids+=($!)
server_port="$(port_of "$scratch/server.log" listening $!)"
console_port="$(port_of "$scratch/server.log" console-listening $!)"

modules="${PENTASHOT_NPM_DIR:-$repo/.cache/npm}/node_modules"
[ -f "$modules/puppeteer-core/package.json" ] && [ -x /usr/bin/chromium ] ||
  fail "no puppeteer-core in $modules or no /usr/bin/chromium: run bash scripts/setup.sh --browser"
NODE_PATH="$modules" \
  SERVER="http://127.0.0.1:$server_port" PAYOUT="http://127.0.0.1:$payout_port" \
  CONSOLE="http://127.0.0.1:$console_port" PAYOUT_KEY="$key" PASSWORD="$password" SHOTS="$shots" \
  VERIFY="$build/tests/console/verify_as_claimed" \
  VERIFY_DB="${PENTASHOT_CONSOLE_DATABASE:+--database $PENTASHOT_CONSOLE_DATABASE}" DATA_DIR="$scratch/server" \
  timeout 300 node "$here/console_browser_test.js" || { tail -20 "$scratch/server.log" >&2; fail "the browser test failed"; }
