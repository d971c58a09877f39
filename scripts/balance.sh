#!/usr/bin/env bash
# The designer's loop in one command: after editing content/Levels (LevelTables.json, LevelGenerator.json,
# CoinText) or content/Layouts, build (which regenerates every wave), validate the tables and the waves,
# and play the levels with the autoplayer into a win-rate report.
#
#   bash scripts/balance.sh [--levels A-B,C] [--plays N] [--jobs J] [--seed S]
#
# By default every map and daily level (1-175) is played 100 times, on seeds the tuner does not use, one
# process a play on every core; flags given here win over those.
# The report lands in build/balance/ (balance.json, balance.csv, balance.png). The exit status is the
# balance command's: 1 when a level wins none of its plays or leaves its curve target +- 15 points.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
echo "== validation"
build/pentashot-author generate --out build/StreamingAssets --seed 1 --clean --check
echo "== balance"
exec build/pentashot-author balance --waves build/StreamingAssets --out build/balance --jobs "$(nproc)" \
    --levels 1-175 --plays 100 --seed 5001 "$@"
