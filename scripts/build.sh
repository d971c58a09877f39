#!/usr/bin/env bash
# Configures and builds into build/ (Release with asserts off; PENTASHOT_BUILD_TYPE overrides). Targets
# given as arguments build only those (and what they need); none builds everything, tests included.
# PENTASHOT_JOBS limits the parallel jobs (default: the cores this process may run on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
type="${PENTASHOT_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPENTASHOT_WERROR=ON >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"${PENTASHOT_JOBS:-$(nproc)}" "${targets[@]}"
