#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` to a fresh prefix puts each file in its FHS place, and the
# installed program finds its data there without being told.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in games/korvanth share/korvanth/VAELNAME.txt share/korvanth/DRGNNAME.txt share/korvanth/placname.dat \
  share/korvanth/BALLADS.TXT share/man/man6/korvanth.6.gz share/doc/korvanth/copyright \
  share/doc/korvanth/changelog.gz share/doc/korvanth/GUIDE.md; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/games/korvanth" ] || fail "games/korvanth cannot be run"
"$prefix/games/korvanth" --help | grep -qx "Data files: $prefix/share/korvanth" ||
  fail "the installed program does not find its data under $prefix/share/korvanth"
gzip -t "$prefix/share/man/man6/korvanth.6.gz" || fail "the manual page is not a sound gzip file"
echo "installed under $prefix: every file in place"
