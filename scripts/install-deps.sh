#!/usr/bin/env bash
# Installs the Debian packages that building and testing KORVANTH needs, when
# any is missing. Asks for sudo only when not run as root. With --release it
# adds what the release checks use: dpkg-shlibdeps and file for building the
# package, lintian for checking it, man for the manual page.
set -euo pipefail

# clang-format-14 is the formatter scripts/check-format pins (Debian bookworm's).
packages=(g++ cmake make pkg-config libncurses-dev libsdl2-dev googletest libgtest-dev clang-format-14)
if [ "${1:-}" = "--release" ]; then
  packages+=(dpkg-dev file lintian man-db)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
