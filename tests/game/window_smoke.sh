#!/usr/bin/env bash
# Opens the splash, the menu and a level in a real window under a virtual display and saves a screenshot
# of each: the game must draw every scene and exit cleanly.
set -euo pipefail
binary="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out/data"
run() {
    local name="$1"
    shift
    # A real window loads the X, D-Bus and GL drivers, whose leftovers LeakSanitizer reports from modules
    # already unloaded; leak checking belongs to the headless suite, the rest of AddressSanitizer stays on.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
        xvfb-run -a -s "-screen 0 800x1000x24" \
        "$binary" --data-dir "$out/data" --frames 40 --screenshot "$out/$name.png" "$@"
    if [ ! -s "$out/$name.png" ]; then
        echo "window smoke: no screenshot of $name" >&2
        exit 1
    fi
}
run splash  # no flag: the start command of the README
run menu --scene 1
run level --level 1
echo "window smoke: $(ls "$out"/*.png | wc -l) screenshots in $out"
