#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and quiet when all is there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libbox2d-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libsqlite3-dev libssl-dev openssl xvfb xauth fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libpqxx-dev libhiredis-dev postgresql redis-server libboost-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
