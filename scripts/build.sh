#!/usr/bin/env bash
# Configures and builds into build/ (Release with asserts off; PENTASHOT_BUILD_TYPE overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
type="${PENTASHOT_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPENTASHOT_WERROR=ON >/dev/null
cmake --build build
