#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building and testing KORVANTH needs, when
# any is missing. Asks for sudo only when not run as root.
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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: apt-get not found; please install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "install-deps: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  # Another apt run (an unattended upgrade) may hold the lock for a while.
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
    --no-install-recommends "${missing[@]}"
fi

# The browser test drives Chromium through playwright-core, pinned by
# tests/web/package-lock.json; it downloads no browser of its own.
if [ "$browser" = 1 ]; then
  web="$root/tests/web"
  stamp="$web/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$web/package-lock.json" -nt "$stamp" ]; then
    echo "install-deps: installing the browser test's npm packages"
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
