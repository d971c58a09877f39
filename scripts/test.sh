#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: in build/, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, the two-worlds test, text drawn on
# two threads, replays on several threads and the core tests under ThreadSanitizer in build-tsan/, a short
# run of every fuzz target (scripts/fuzz.sh, build-fuzz/), and last the check that no state lives outside
# a world (scripts/check_state.sh over the objects of build/). PENTASHOT_QUICK=1 runs only build/ and the
# check; PENTASHOT_JOBS limits the parallel jobs of the extra builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --browser
bash scripts/build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j"$(nproc)"
[ "${PENTASHOT_QUICK:-0}" = 1 ] && exec bash scripts/check_state.sh build

# The dummy video driver keeps LeakSanitizer quiet about the system libraries (offscreen and X leak).
jobs="${PENTASHOT_JOBS:-$(nproc)}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENTASHOT_SANITIZE=address,undefined \
  -DPENTASHOT_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 600 -j"$(nproc)"

# Only what runs worlds on threads: the game libraries once more, no benchmarks, no level generator (the
# waves come from build/).
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENTASHOT_SANITIZE=thread \
  -DPENTASHOT_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target two_worlds_tests core_tests verify_tests render_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 PENTASHOT_WAVES_DIR="$PWD/build/StreamingAssets" \
  build-tsan/tests/game/two_worlds_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 PENTASHOT_WAVES_DIR="$PWD/build/StreamingAssets" \
  build-tsan/tests/verify/verify_tests --gtest_filter='*SeveralThreads*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/core/core_tests
TSAN_OPTIONS=halt_on_error=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  build-tsan/tests/render/render_tests --gtest_filter='TextOnTwoThreads.*'

PENTASHOT_JOBS="$jobs" bash scripts/fuzz.sh

bash scripts/check_state.sh build
