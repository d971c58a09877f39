#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and quiet when all is there.
# --browser adds what only the browser tests need (chromium, node, and puppeteer-core from npm), which
# the test command asks for and the start command does not.
set -euo pipefail
browser=0
[ "${1:-}" = --browser ] && browser=1
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libbox2d-dev libfreetype-dev libharfbuzz-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libsqlite3-dev libssl-dev openssl xvfb xauth fonts-dejavu-core libx11-dev xdotool imagemagick
  libgtest-dev libgmock-dev libbenchmark-dev
  libpqxx-dev libhiredis-dev postgresql redis-server libboost-dev faketime sqlite3 libzstd-dev
  help2man desktop-file-utils appstream systemd curl wrk
)
[ "$browser" = 1 ] && packages+=(chromium nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's nodejs comes without npm; other builds of nodejs carry their own (and conflict with Debian's).
[ "$browser" = 1 ] && ! command -v npm >/dev/null && missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The browser tests' driver, puppeteer-core (it downloads no browser: the tests use Debian's chromium),
# kept out of the tree in .cache/npm.
npm_dir="${PENTASHOT_NPM_DIR:-$(cd "$(dirname "$0")/.." && pwd)/.cache/npm}"
if [ "$browser" = 1 ] && [ ! -f "$npm_dir/node_modules/puppeteer-core/package.json" ]; then
  echo "setup: installing puppeteer-core into $npm_dir"
  mkdir -p "$npm_dir"
  npm install --prefix "$npm_dir" --no-audit --no-fund --no-save --silent puppeteer-core@24 >/dev/null
fi
