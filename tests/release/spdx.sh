#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx on small trees: --check names each source file without its
# SPDX line (and only those: documents and data are no source files, and in a
# git checkout only tracked files count), and --stamp adds the line after a
# "#!" line or before the first, changing nothing else.
# Usage: spdx.sh SOURCE_DIR
set -euo pipefail
spdx="$1/scripts/spdx"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tree="$work/tree"
mkdir -p "$tree/src" "$tree/data" "$tree/build-x"
printf '// a source file\nint a;\n' >"$tree/src/a.cpp"
printf '#!/usr/bin/env bash\n# SPDX-License-Identifier: GPL-3.0-or-later\necho b\n' >"$tree/b"
printf '#!/usr/bin/env bash\necho tool\n' >"$tree/tool"
chmod +x "$tree/b" "$tree/tool"
printf 'project(x)\n' >"$tree/CMakeLists.txt"
printf '<!doctype html>\n<p>page</p>\n' >"$tree/src/page.html"
printf '# A document\n' >"$tree/notes.md"
printf 'NAMES\n' >"$tree/data/names.txt"
printf 'int built;\n' >"$tree/build-x/generated.cpp"

expect_missing() {  # expect_missing DIR FILE...: --check fails naming exactly these
  local dir=$1 out status=0
  shift
  out=$("$spdx" --check "$dir") || status=$?
  [ "$status" -eq 1 ] || fail "--check on $dir gave status $status: $out"
  local named
  named=$(printf '%s\n' "$out" | sed -n 's/^  //p' | sort)
  [ "$named" = "$(printf '%s\n' "$@" | sort)" ] || fail "--check named '$named', not '$*'"
}

expect_missing "$tree" CMakeLists.txt src/a.cpp src/page.html tool

# In a git checkout an untracked file is not looked at.
if command -v git >/dev/null 2>&1; then
  git init -q "$tree"
  git -C "$tree" add src/a.cpp b notes.md
  expect_missing "$tree" src/a.cpp
  git -C "$tree" add tool CMakeLists.txt src/page.html
fi

cp "$tree/tool" "$work/tool.before"
"$spdx" --stamp "$tree" >/dev/null
"$spdx" --check "$tree" >/dev/null || fail "--check still fails after --stamp"
[ "$(sed -n 1p "$tree/tool")" = '#!/usr/bin/env bash' ] || fail "the #! line is no longer first"
[ "$(sed -n 2p "$tree/tool")" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] || fail "no SPDX line after #!"
[ -x "$tree/tool" ] || fail "--stamp lost the file's mode"
[ "$(sed 2d "$tree/tool")" = "$(cat "$work/tool.before")" ] || fail "--stamp changed more than its line"
[ "$(sed -n 1p "$tree/src/a.cpp")" = '// SPDX-License-Identifier: GPL-3.0-or-later' ] || fail "a.cpp not stamped"
[ "$(sed -n 2p "$tree/src/page.html")" = '<!-- SPDX-License-Identifier: GPL-3.0-or-later -->' ] ||
  fail "the page's SPDX line is not after its doctype"
[ "$(sed -n 1p "$tree/CMakeLists.txt")" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] || fail "CMake not stamped"
[ "$(cat "$tree/notes.md")" = '# A document' ] || fail "a document was stamped"
[ "$(grep -c SPDX "$tree/b")" -eq 1 ] || fail "a stamped file was stamped again"
echo "scripts/spdx names and stamps the files it should"
