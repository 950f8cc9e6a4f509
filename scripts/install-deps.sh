#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building and testing KORVANTH needs, when
# any is missing, showing what it installs, apt's own progress and the time it
# took; with nothing missing it says nothing. Asks for sudo only when not run
# as root.
#   --release   also what the release checks use: dpkg-shlibdeps and file for
#               building the package, lintian for checking it, man for the manual page
#   --web       also Emscripten, for the browser build (scripts/web)
#   --browser   also Chromium and the browser test's npm packages (tests/web)
#   --sanitize  also clang and its runtimes, for the sanitizer build and the
#               fuzz targets (scripts/sanitize)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# clang-format-14 is the formatter scripts/check-format pins (Debian bookworm's).
packages=(g++ cmake make pkg-config libncurses-dev libsdl2-dev googletest libgtest-dev clang-format-14)
browser=0
for a in "$@"; do
  case "$a" in
    --release) packages+=(dpkg-dev file lintian man-db) ;;
    --web) packages+=(emscripten) ;;
    --browser) packages+=(chromium); browser=1 ;;
    --sanitize) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps: unknown option '$a'" >&2; exit 2 ;;
  esac
done
# Node.js comes with Emscripten; npm is a package of its own in Debian, but
# not where Node.js came from elsewhere with its own npm.
if [ "$browser" = 1 ] && ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

# One query for them all: a start with nothing missing stays quick.
missing=()
declare -A installed=()
while IFS=' ' read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
start=$EPOCHREALTIME
took() {
  awk -v a="$start" -v b="$EPOCHREALTIME" \
    'BEGIN { s = b - a; if (s >= 60) printf "%d min %d s", s / 60, s % 60; else printf "%.1f s", s }'
}

if [ ${#missing[@]} -gt 0 ]; then
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: apt-get not found; please install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "install-deps: ${#missing[@]} Debian package(s) to install: ${missing[*]}"
  echo "install-deps: reading the package lists (apt-get update)"
  "${sudo[@]}" apt-get update -q
  # Another apt run (an unattended upgrade) may hold the lock for a while.
  # On a terminal dpkg keeps a progress bar on the last line.
  fancy=()
  [ -t 1 ] && fancy=(-o Dpkg::Progress-Fancy=1)
  echo "install-deps: installing (apt-get install)"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=300 "${fancy[@]}" \
    --no-install-recommends "${missing[@]}"
  echo "install-deps: installed ${missing[*]} in $(took)"
fi

# The browser test drives Chromium through playwright-core, pinned by
# tests/web/package-lock.json; it downloads no browser of its own.
if [ "$browser" = 1 ]; then
  web="$root/tests/web"
  stamp="$web/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$web/package-lock.json" -nt "$stamp" ]; then
    echo "install-deps: installing the browser test's npm packages (npm ci in tests/web)"
    npm_start=$EPOCHREALTIME
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
    start=$npm_start
    echo "install-deps: npm packages installed in $(took)"
  fi
fi
