#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks it with lintian, installs it with apt,
# plays a scripted game with the installed program, and removes it again.
# Needs root and apt; skipped (status 77) elsewhere.
# Usage: package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-deb cpack flock; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
command -v lintian >/dev/null 2>&1 || { echo "lintian is missing: run scripts/install-deps.sh --release"; exit 1; }

# One install at a time on this machine, whoever runs the test.
exec 9>/tmp/korvanth-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' korvanth 2>/dev/null | grep -q "install ok installed"; then
  skip "a korvanth package is already installed here; the test will not replace it"
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 korvanth >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$work"/package/*.deb)
echo "built $(basename "$deb")"

echo "lintian:"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libncursesw6 libsdl2-2.0-0; do
  [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib"
done
[[ "$depends" != *-dev* ]] || fail "the package depends on a -dev package"
version=$(dpkg-deb -f "$deb" Version)
built=$("$build/app/korvanth" --version | sed -n 1p)
[ "$built" = "korvanth $version" ] || fail "the package carries $version, the program says '$built'"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt could not install the package"; }
installed=1
game=/usr/games/korvanth
[ -x "$game" ] || fail "$game is not there"
[ "$("$game" --version | sed -n 1p)" = "korvanth $version" ] || fail "the installed program has another version"
"$game" --help | grep -qx "Data files: /usr/share/korvanth" ||
  fail "the installed program does not find its data in /usr/share/korvanth"
# A machine whose dpkg leaves manual pages out (path-exclude) has none to find.
if command -v man >/dev/null 2>&1 && [ -e /usr/share/man/man6/korvanth.6.gz ]; then
  [ "$(man -w korvanth)" = /usr/share/man/man6/korvanth.6.gz ] || fail "man does not find korvanth(6)"
fi

# A short game played by the installed program, with nothing but the
# default folders: the data from the package, the saves under HOME.
home="$work/home"
mkdir -p "$home"
cat >"$work/game.txt" <<'KEYS'
# seed 5
type L'sar
enter
type morth
enter
type 1
enter
type x
wait 10
type 2
enter
screen
esc
KEYS
env -i HOME="$home" PATH=/usr/bin:/bin "$game" --hall --script "$work/game.txt" >"$work/game.out" 2>&1 ||
  { cat "$work/game.out"; fail "the scripted game did not end cleanly"; }
grep -q "DRAGONWING STATUS" "$work/game.out" || { cat "$work/game.out"; fail "the status board was not shown"; }
[ "$(grep -c '^@screen$' "$work/game.out")" -eq 2 ] || fail "the game did not end with its farewell"
env -i HOME="$home" "$game" --records | grep -q "L'sar  *Morth" || fail "the game is not in the hall of Weyrleaders"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 korvanth >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt could not remove the package"; }
installed=0
for path in "$game" /usr/share/korvanth /usr/share/man/man6/korvanth.6.gz /usr/share/doc/korvanth; do
  [ ! -e "$path" ] || fail "$path is still there after the package was removed"
done
echo "installed, played and removed cleanly"
