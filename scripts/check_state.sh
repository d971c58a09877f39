#!/usr/bin/env bash
# Finds state kept outside a world: every mutable variable with static storage (namespace scope, static
# data members, `static inline` members, function-local statics) in the compiled objects of src/.
# Read from the symbol tables, so it sees what the compiler kept, whatever the spelling in the source:
# objects in .data, .bss, .tdata, .tbss and their per-symbol COMDAT forms (.bss.<sym>), never .rodata or
# .data.rel.ro. A function-local static is reported through its guard variable too; both count as one.
# Entries of scripts/state_allowlist.txt are not reported (each says why it holds no state): a demangled
# name, or "~ REGEX" for a family of compiler-made names.
#
#   scripts/check_state.sh [BUILD_DIR] [--under src/platform]   fails listing each finding
#   scripts/check_state.sh --self-test                           plants globals and expects each found
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
allowlist="$here/state_allowlist.txt"

# Prints "<demangled name>\t<object file>" for every mutable static object in the given objects.
static_objects() {
    local o
    for o in "$@"; do
        objdump -t -C -w "$o" | awk -v file="$o" '
            # objdump -t: address, flags (7 columns), section, size, name
            $0 ~ /^[0-9a-f]+ / {
                flags = substr($0, 18, 7)
                if (flags !~ /O/) next
                rest = substr($0, 26)
                split(rest, parts, /[ \t]+/)
                section = parts[1]
                if (section !~ /^\.(t?bss|t?data)(\.|$)/) next
                if (section ~ /^\.data\.rel\.ro/) next
                name = rest
                sub(/^[^ \t]+[ \t]+[0-9a-f]+[ \t]+/, "", name)
                sub(/^\.hidden /, "", name)
                sub(/^guard variable for /, "", name)
                print name "\t" file
            }'
    done | sort -u
}

allowed_names() {
    grep -v '^[[:space:]]*#' "$allowlist" | grep -v '^[[:space:]]*$' || true
}

check() {
    local build="$1" under="$2"
    local objects=()
    # The objects the build makes now, not those a removed source left behind.
    if [ -f "$build/build.ninja" ]; then
        mapfile -t objects < <(ninja -C "$build" -t targets all 2>/dev/null | sed -n 's/^\([^:]*\.o\): .*/\1/p' |
            grep "^$under/" | grep CMakeFiles | sed "s|^|$build/|" | sort)
    else
        mapfile -t objects < <(find "$build/$under" -name '*.o' -path '*CMakeFiles*' | sort)
    fi
    if [ "${#objects[@]}" -eq 0 ]; then
        echo "check_state: no object files under $build/$under (build first)" >&2
        return 2
    fi
    local found
    found="$(static_objects "${objects[@]}" | awk -F'\t' '
        FILENAME == ARGV[1] {
            if (substr($0, 1, 1) == "~") patterns[++np] = "^(" substr($0, 3) ")$"
            else allowed[$0] = 1
            next
        }
        {
            if ($1 in allowed) next
            for (i = 1; i <= np; ++i) if ($1 ~ patterns[i]) next
            if (!($1 in first)) { order[++n] = $1; first[$1] = $2 }
            count[$1]++
        }
        END {
            for (i = 1; i <= n; ++i) {
                more = count[order[i]] > 1 ? " (and " count[order[i]] - 1 " more)" : ""
                print order[i] "\t" first[order[i]] more
            }
        }' <(allowed_names) -)"
    if [ -n "$found" ]; then
        echo "check_state: state outside a world (give it to a room, or explain it in $allowlist):" >&2
        printf '%s\n' "$found" | awk -F'\t' '{ printf "  %s\n      in %s\n", $1, $2 }' >&2
        return 1
    fi
    echo "check_state: no mutable statics in ${#objects[@]} objects under $under"
}

self_test() {
    local dir
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' RETURN
    mkdir -p "$dir/src/planted/CMakeFiles/planted.dir"
    cat >"$dir/planted.cpp" <<'EOF'
namespace planted {
static int counter;
int initialised = 3;
struct Holder { static inline int slot = 0; static int member; };
int Holder::member;
void Bump() { ++counter; }
int Next() { static int calls = 0; return ++calls + counter + Holder::slot; }
int& Cached(int v) { static int first = v; return first; }
constexpr int kFixed = 4;
const char* const kName = "fixed";
int Fixed() { return kFixed + *kName; }
}
EOF
    ${CXX:-c++} -std=c++20 -O2 -c "$dir/planted.cpp" -o "$dir/src/planted/CMakeFiles/planted.dir/planted.o"
    local out status=0
    out="$(check "$dir" src 2>&1)" || status=$?
    local want
    for want in "planted::counter" "planted::initialised" "planted::Holder::slot" \
        "planted::Holder::member" "planted::Next()::calls" "planted::Cached(int)::first"; do
        if ! grep -qF "  $want" <<<"$out"; then
            echo "check_state self-test: '$want' was not found" >&2
            printf '%s\n' "$out" >&2
            return 1
        fi
    done
    if [ "$status" -ne 1 ] || grep -q "kFixed\|kName" <<<"$out"; then
        echo "check_state self-test: wrong status ($status) or constants reported" >&2
        printf '%s\n' "$out" >&2
        return 1
    fi
    echo "check_state self-test: every planted global found, constants left alone"
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit
fi
build="${1:-build}"
under="src"
if [ "${2:-}" = "--under" ]; then under="${3:?--under needs a folder}"; fi
check "$build" "$under"
