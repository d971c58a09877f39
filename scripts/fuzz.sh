#!/usr/bin/env bash
# Builds every fuzz target with clang into build-fuzz/ and runs each for a short while from its seeds, so
# that none can rot. PENTASHOT_FUZZ_SECONDS sets the time per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${PENTASHOT_FUZZ_SECONDS:-20}"
jobs="${PENTASHOT_JOBS:-$(nproc)}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPENTASHOT_FUZZ=ON -DPENTASHOT_BENCH=OFF >/dev/null
mapfile -t targets < <(cmake --build build-fuzz --target help | sed -n 's/^\([a-z_]*_fuzz\):.*/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets" >&2
  exit 1
fi
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
for t in "${targets[@]}"; do
  name="${t%_fuzz}"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  # Seeds: tests/fuzz/corpus/<name>, and for the snapshot reader the good snapshots of the field tests.
  for seeds in "tests/fuzz/corpus/$name" $([ "$name" = snapshot ] && echo tests/field/snapshots/good); do
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  done
  dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  echo "fuzz: $t for ${seconds}s"
  (cd build-fuzz && "./tests/fuzz/$t" "${dict[@]/#-dict=/-dict=../}" -max_total_time="$seconds" \
     -print_final_stats=0 "corpus/$name" 2>"fuzz-$name.log") || {
    tail -n 40 "build-fuzz/fuzz-$name.log" >&2
    echo "fuzz: $t found a fault; the input is in build-fuzz/crash-* (or leak-*, timeout-*)" >&2
    exit 1
  }
done
