# Sourced by test scripts that start programs in the background: a scratch folder, the programs' pids,
# and a stop of exactly those programs (by pid) and a removal of the folder at exit, however it comes.
# Set `test_name` before sourcing; start programs with `cmd & pids+=($!)`.
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "$test_name: $*" >&2; exit 1; }
# The port a server program printed in its start line ({"event":EVENT,"address":...,"port":N}) in LOG,
# waiting while PID runs.
port_of() {  # LOG EVENT PID
  local port
  for _ in $(seq 100); do
    port="$(grep -o "\"event\":\"$2\",\"address\":\"[^\"]*\",\"port\":[0-9]*" "$1" | grep -o '[0-9]*$' || true)"
    [ -n "$port" ] && { echo "$port"; return; }
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  cat "$1" >&2
  fail "no $2 line in $1"
}
