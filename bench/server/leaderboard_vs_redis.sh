#!/usr/bin/env bash
# Leaderboard reads over HTTP beside Redis's own rate for the same query, on the same cores.
#
#   bash bench/server/leaderboard_vs_redis.sh [build/pentashot-server] [SERVER_CORES] [CLIENT_CORES]
#
# One million players with random scores go into a SQLite file and, the same rows, into a Redis sorted
# set. Redis and pentashot-server run pinned to SERVER_CORES (default 12,13), the load generators
# (redis-benchmark and wrk, both event loops with 2 threads and 50 keep-alive connections) to
# CLIENT_CORES (default 14,15). Rows: redis-benchmark ZREVRANGE 0 9 WITHSCORES; the server's top ten
# and around-player reads with its in-process index; the same with the index in that Redis.
# Needs redis-server, redis-benchmark, sqlite3 and wrk; everything runs on 127.0.0.1 and is stopped at
# the end (also on failure).
set -euo pipefail

server_exe=${1:-build/pentashot-server}
server_cores=${2:-12,13}
client_cores=${3:-14,15}
seconds=${BENCH_SECONDS:-10}
players=${BENCH_PLAYERS:-1000000}

bench_name=leaderboard_vs_redis.sh
source "$(dirname "$0")/bench_servers.sh"
require_tools redis-server redis-benchmark redis-cli sqlite3 wrk taskset curl

dir=$(mktemp -d /tmp/pentashot-lb-bench-XXXXXX)
redis_port=$((21000 + RANDOM % 2000))
server_port=$((23000 + RANDOM % 2000))
trap cleanup EXIT

# The schema and the reader's account come from the server itself; the rows from one statement. The
# reader's score goes in beside them: a score sent over HTTP needs a verified run behind it.
start_server --threads 16
login=$(curl -sf -X POST -H 'Content-Type: application/json' -d '{"device":"bench-reader"}' \
    "http://127.0.0.1:$server_port/v1/login")
session=$(sed -E 's/.*"session":"([0-9a-f]+)".*/\1/' <<<"$login")
reader=$(sed -E 's/.*"accountId":([0-9]+).*/\1/' <<<"$login")
stop_server
sqlite3 "$dir/pentashot-server.sqlite3" <<SQL
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1000000000 UNION ALL SELECT i + 1 FROM n WHERE i < 999999999 + $players)
INSERT INTO accounts (id, device, secret_hash, created_at) SELECT i, 'bulk-' || i, '', 0 FROM n;
INSERT INTO scores (account_id, statistic, value, updated_at)
    SELECT id, 'PlayerScore', abs(random()) % 1000000, 0 FROM accounts WHERE id >= 1000000000;
INSERT INTO scores (account_id, statistic, value, updated_at) VALUES ($reader, 'PlayerScore', 500000, 0);
COMMIT;
SQL

taskset -c "$server_cores" redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no \
    --dir "$dir" --daemonize yes --pidfile "$dir/redis.pid" >/dev/null
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done
sqlite3 "$dir/pentashot-server.sqlite3" \
    "SELECT 'ZADD bench:scores ' || value || ' ' || account_id FROM scores" |
    redis-cli -p "$redis_port" --pipe >/dev/null

printf '%-44s %12s %9s %9s\n' "what (50 connections, 2 client threads)" "per second" "p50 ms" "p99 ms"
redis_line=$(taskset -c "$client_cores" redis-benchmark -p "$redis_port" -c 50 --threads 2 \
    -n $((seconds * 100000)) -q --csv ZREVRANGE bench:scores 0 9 WITHSCORES | tail -1)
# "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms",...
IFS=, read -r _ rps _ _ p50 _ p99 _ <<<"${redis_line//\"/}"
printf '%-44s %12.0f %9s %9s\n' "redis-benchmark ZREVRANGE 0 9 WITHSCORES" "$rps" "$p50" "$p99"

cat >"$dir/auth.lua" <<'LUA'
local token = os.getenv("SESSION")
wrk.headers["Authorization"] = "Bearer " .. token
LUA

run_wrk() {  # label path
    local out
    out=$(SESSION=$session taskset -c "$client_cores" wrk -t 2 -c 50 -d "${seconds}s" --latency \
        -s "$dir/auth.lua" "http://127.0.0.1:$server_port$2")
    if grep -q "Non-2xx" <<<"$out"; then
        echo "leaderboard_vs_redis.sh: $1 answered errors:" >&2
        echo "$out" >&2
        exit 1
    fi
    local rate p50 p99
    rate=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
    p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
    p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
    printf '%-44s %12.0f %9s %9s\n' "$1" "$rate" "$p50" "$p99"
}

measure_server() {  # label, extra flags
    local label=$1
    shift
    start_server --threads 16 "$@"
    run_wrk "server top 10, $label" "/v1/leaderboard?max=10"
    run_wrk "server around player, $label" "/v1/leaderboard/around?max=10"
    stop_server
}

measure_server "in-process index"
measure_server "Redis index" --rank-index "redis://127.0.0.1:$redis_port/bench:server-index"
