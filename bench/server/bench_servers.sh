# What the server benches share: sourced by them, it only defines functions. They read the bench's
# bench_name, server_exe, server_cores, dir, redis_port and server_port; server_pid is the running
# pentashot-server. BENCH_WRAP goes before the server's command (say, "strace -f -c -o FILE").

require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$bench_name: $tool is not installed" >&2; exit 2; }
    done
    [[ -x $server_exe ]] || { echo "$bench_name: no server at $server_exe" >&2; exit 2; }
}

# Stops what the bench started, also on failure: set with `trap cleanup EXIT` once dir exists.
cleanup() {
    [[ -n ${server_pid:-} ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    redis-cli -p "$redis_port" shutdown nosave >/dev/null 2>&1 || true
    rm -rf "$dir"
}

start_server() {  # extra flags for pentashot-server
    taskset -c "$server_cores" ${BENCH_WRAP:-} "$server_exe" --data-dir "$dir" --port "$server_port" \
        --access-log off "$@" >"$dir/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 600); do
        curl -sf "http://127.0.0.1:$server_port/v1/health" >/dev/null 2>&1 && return
        sleep 0.1
    done
    echo "$bench_name: the server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
}

stop_server() {
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}
