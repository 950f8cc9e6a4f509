#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page renders without a warning from man and groff, and tells of
# every option that `korvanth --help` lists.
# Usage: manpage.sh PAGE KORVANTH
set -euo pipefail
page=$1 korvanth=$2
if ! command -v man >/dev/null 2>&1; then
  echo "SKIP: man is not installed (scripts/install-deps.sh --release installs it)"
  exit 77
fi
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "man warns about $page:"
  echo "$warnings"
  exit 1
fi
status=0
options=$("$korvanth" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
[ -n "$options" ] || { echo "korvanth --help lists no option"; exit 1; }
for option in $options; do
  escaped=${option//-/\\-}
  if ! grep -qF -- "$escaped" "$page"; then
    echo "the manual page does not tell of $option"
    status=1
  fi
done
exit $status
