#!/usr/bin/env bash
# Builds the two Debian packages from a build folder, unpacks each into its own scratch root and runs
# its programs from there: the game for ten frames from its installed content and waves (and, with its
# installed content spoiled, it must fail naming the installed file, so it cannot be reading the source
# tree's), the server and the payout stand-in from their example settings until each answers
# /v1/health. The desktop entry, the metainfo, the icons, the man pages and the units are checked too.
set -euo pipefail
build="$(cd "$1" && pwd)"
test_name="test_packages"
source "$(dirname "$0")/../scripts/lib/background.sh"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
game_deb="$(ls "$scratch"/out/pentashot_*.deb)"
server_deb="$(ls "$scratch"/out/pentashot-server_*.deb)"
game="$scratch/game" server="$scratch/server"
dpkg-deb -x "$game_deb" "$game"
dpkg-deb -x "$server_deb" "$server"
dpkg-deb -f "$game_deb" Depends | grep -q libsdl2 || fail "the game's package does not depend on SDL"
dpkg-deb -f "$game_deb" Depends | grep -q libcurl4 || fail "the game's package does not depend on libcurl, which it opens at run time"
dpkg-deb -f "$game_deb" Depends | grep -q libharfbuzz0b || fail "the game's package does not depend on HarfBuzz, which sets its text"
! dpkg-deb -f "$game_deb" Depends | grep -q libsdl2-ttf || fail "the game's package still depends on SDL_ttf, which it no longer uses"

# The game, from the scratch root.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
share="$game/usr/share"
ls "$share/pentashot/waves"/savefile*.xml >/dev/null || fail "no waves in the game's package"
"$game/usr/bin/pentashot" --headless --frames 10 --data-dir "$scratch/data" >"$scratch/game.log" 2>&1 ||
  { cat "$scratch/game.log" >&2; fail "the installed game did not run 10 frames"; }
"$game/usr/bin/pentashot" --headless --frames 10 --level 1 --data-dir "$scratch/data" >"$scratch/game.log" 2>&1 ||
  { cat "$scratch/game.log" >&2; fail "the installed game did not open level 1 from its installed waves"; }
cp -r "$game" "$scratch/spoiled"
echo '{ not json' >"$scratch/spoiled/usr/share/pentashot/content/Scenes/Splash.json"
if "$scratch/spoiled/usr/bin/pentashot" --headless --frames 10 --data-dir "$scratch/data2" >"$scratch/spoiled.log" 2>&1; then
  fail "the installed game ran with its installed content spoiled: it reads another folder"
fi
grep -q "$scratch/spoiled/usr/share/pentashot/content" "$scratch/spoiled.log" ||
  { cat "$scratch/spoiled.log" >&2; fail "the spoiled content's error does not name the installed file"; }

desktop-file-validate "$share/applications/io.pentashot.PentaShot.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/io.pentashot.PentaShot.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log" >&2; fail "the metainfo does not validate"; }
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/io.pentashot.PentaShot.png"
  # The PNG header's width and height (big-endian, bytes 16-23).
  dims="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done
zcat "$share/man/man6/pentashot.6.gz" | grep -q "headless" || fail "the game's man page lacks its flags"

# The back end, from the other scratch root, with the example settings made real.
sdoc="$server/usr/share/doc/pentashot-server"
key="$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')"
wheel="$server/usr/share/pentashot-server/LuckyWheel.json"
for example in server payout; do
  sed -e "s/REPLACE-WITH-A-LONG-RANDOM-KEY/$key/" -e 's/"port": [0-9]*/"port": 0/' \
    -e "s#\"wheel-table\": \"[^\"]*\"#\"wheel-table\": \"$wheel\"#" \
    "$sdoc/$example.json.example" >"$scratch/$example.json"
done
health() {  # NAME PORT
  curl -sf "http://127.0.0.1:$2/v1/health" >/dev/null || fail "$1 does not answer /v1/health"
}
mkdir -p "$scratch/payout-data" "$scratch/server-data"
"$server/usr/bin/pentashot-payout" --config "$scratch/payout.json" --data-dir "$scratch/payout-data" \
  >"$scratch/payout.log" 2>&1 &
pids+=($!)
health pentashot-payout "$(port_of "$scratch/payout.log" listening $!)"
"$server/usr/bin/pentashot-server" --config "$scratch/server.json" --data-dir "$scratch/server-data" \
  >"$scratch/server.log" 2>&1 &
pids+=($!)
health pentashot-server "$(port_of "$scratch/server.log" listening $!)"
for unit in pentashot-server pentashot-payout; do
  file="$server/usr/lib/systemd/system/$unit.service"
  [ -f "$file" ] || file="$server/lib/systemd/system/$unit.service"
  for setting in DynamicUser=yes NoNewPrivileges=yes ProtectSystem=strict "ExecStart=/usr/bin/$unit "; do
    grep -q "^$setting" "$file" || fail "$file lacks $setting"
  done
  # systemd's own measure of a unit's walls, 0 sealed to 10 open (the threshold counts tenths).
  systemd-analyze security --offline=yes --threshold=20 --root="$server" "$file" >"$scratch/security.log" 2>&1 ||
    { tail -5 "$scratch/security.log" >&2; fail "$unit.service is not sandboxed well enough"; }
done
echo "test_packages: both packages run from their scratch roots"
