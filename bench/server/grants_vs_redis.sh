#!/usr/bin/env bash
# Wheel grants over HTTP with every commit synced, beside Redis with `appendfsync always`, on the same
# disk and the same cores.
#
#   bash bench/server/grants_vs_redis.sh [build/pentashot-server] [SERVER_CORES] [CLIENT_CORES]
#
# BENCH_ACCOUNTS accounts (default 50, one per connection) each get BENCH_SPINS drawn points spins,
# written into the server's SQLite file (synchronous=FULL, WAL) before it starts. wrk then claims them
# over 50 keep-alive connections on 2 threads, every claim a grant with its own idempotency key: a ledger
# row, the balance and the spin in one durable commit. redis-benchmark sends HINCRBY of one field of a
# hash of BENCH_ACCOUNTS fields to a Redis whose append-only file lies in the same folder and is synced
# before each reply. Both servers are pinned to SERVER_CORES (default 12,13), the load to CLIENT_CORES
# (default 14,15). At the end the books are checked: the ledger's sum is the balances' sum.
# Needs redis-server, redis-benchmark, redis-cli, sqlite3, wrk and curl; all on 127.0.0.1, stopped at the
# end (also on failure). BENCH_WRAP goes before the server's command (say, "strace -f -c -o FILE").
set -euo pipefail

server_exe=${1:-build/pentashot-server}
server_cores=${2:-12,13}
client_cores=${3:-14,15}
seconds=${BENCH_SECONDS:-10}
accounts=${BENCH_ACCOUNTS:-50}
spins=${BENCH_SPINS:-4000}
data_root=${BENCH_DIR:-/tmp}

bench_name=grants_vs_redis.sh
source "$(dirname "$0")/bench_servers.sh"
require_tools redis-server redis-benchmark redis-cli sqlite3 wrk taskset curl

dir=$(mktemp -d "$data_root/pentashot-grant-bench-XXXXXX")
redis_port=$((21000 + RANDOM % 2000))
server_port=$((23000 + RANDOM % 2000))
trap cleanup EXIT

# Accounts come through the server's own login; their spins from one statement, as draws would store
# them (unclaimed points spins), one a day going back from today: a claim counts its day's claimed spins
# against the daily cap, and a real account holds a few spins a day, not thousands.
start_server
: >"$dir/sessions"
for i in $(seq 0 $((accounts - 1))); do
    login=$(curl -sf -X POST -H 'Content-Type: application/json' -d "{\"device\":\"bench-granter-$i\"}" \
        "http://127.0.0.1:$server_port/v1/login")
    session=$(sed -E 's/.*"session":"([0-9a-f]+)".*/\1/' <<<"$login")
    account=$(sed -E 's/.*"accountId":([0-9]+).*/\1/' <<<"$login")
    echo "$i $account $session" >>"$dir/sessions"
done
stop_server
today=$(($(date -u +%s) / 86400))
{
    echo "BEGIN;"
    while read -r i account _; do
        echo "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < $((spins - 1)))"
        echo "INSERT INTO wheel_spins (id, account_id, number, piece, category, amount, day, created_at)"
        echo "  SELECT 'bench-$i-' || k, $account, k, 0, 'Money', 5, $today - k, 0 FROM n;"
    done <"$dir/sessions"
    echo "COMMIT;"
} | sqlite3 "$dir/pentashot-server.sqlite3"

taskset -c "$server_cores" redis-server --port "$redis_port" --bind 127.0.0.1 --save '' \
    --appendonly yes --appendfsync always --dir "$dir" --daemonize yes --pidfile "$dir/redis.pid" >/dev/null
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done

printf '%-52s %12s %9s %9s\n' "what (50 connections, 2 client threads)" "per second" "p50 ms" "p99 ms"
redis_line=$(taskset -c "$client_cores" redis-benchmark -p "$redis_port" -c 50 --threads 2 \
    -n $((seconds * 60000)) -r "$accounts" -q --csv HINCRBY bench:balances __rand_int__ 5 | tail -1)
# "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms",...
IFS=, read -r _ redis_rps _ _ p50 _ p99 _ <<<"${redis_line//\"/}"
printf '%-52s %12.0f %9s %9s\n' "redis-benchmark HINCRBY, appendfsync always" "$redis_rps" "$p50" "$p99"

# Each wrk thread claims for its own half of the accounts, in turn, each spin once.
cat >"$dir/claims.lua" <<LUA
local sessions = {}
for line in io.lines("$dir/sessions") do
    local i, account, session = line:match("(%d+) (%d+) (%x+)")
    sessions[#sessions + 1] = {index = i, session = session}
end
local threads = 0
function setup(thread)
    thread:set("first", threads)
    threads = threads + 1
end
local mine, sent = {}, 0
function init(args)
    for k = first + 1, #sessions, 2 do mine[#mine + 1] = sessions[k] end
end
function request()
    local who = mine[sent % #mine + 1]
    local spin = "bench-" .. who.index .. "-" .. math.floor(sent / #mine)
    sent = sent + 1
    return wrk.format("POST", "/v1/functions/claimWheel", {
        ["Authorization"] = "Bearer " .. who.session,
        ["Content-Type"] = "application/json",
        ["Idempotency-Key"] = "claim-" .. spin,
    }, '{"spinId":"' .. spin .. '"}')
end
LUA

start_server
out=$(taskset -c "$client_cores" wrk -t 2 -c 50 -d "${seconds}s" --latency -s "$dir/claims.lua" \
    "http://127.0.0.1:$server_port")
stop_server
if grep -q "Non-2xx" <<<"$out"; then
    echo "grants_vs_redis.sh: the grants answered errors (more than $spins per account?):" >&2
    echo "$out" >&2
    exit 1
fi
rate=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
printf '%-52s %12.0f %9s %9s\n' "server claimWheel grants, synchronous=FULL" "$rate" "$p50" "$p99"
awk -v a="$rate" -v b="$redis_rps" 'BEGIN { printf "%-52s %12.2f\n", "grants / Redis", a / b }'

books=$(sqlite3 "$dir/pentashot-server.sqlite3" \
    "SELECT (SELECT COUNT(*) FROM wheel_spins WHERE claimed_at IS NOT NULL),
            (SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE reason = 'wheel'),
            (SELECT COALESCE(SUM(pt), 0) FROM balances)")
IFS='|' read -r claimed ledger balances <<<"$books"
echo "spins claimed $claimed, ledger $ledger, balances $balances"
if [[ $ledger != "$balances" || $ledger != $((claimed * 5)) ]]; then
    echo "grants_vs_redis.sh: the books do not agree" >&2
    exit 1
fi
