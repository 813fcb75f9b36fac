#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands where, and
# that the desktop entry is valid.
set -euo pipefail
BUILD=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$prefix" >/dev/null
for file in bin/pegmoor bin/pegmoor-solve share/applications/pegmoor.desktop \
            share/icons/hicolor/32x32/apps/pegmoor.png; do
  [[ -f $prefix/$file ]] || fail "$file was not installed"
done
[[ -x $prefix/bin/pegmoor && -x $prefix/bin/pegmoor-solve ]] || fail "the programs are not executable"

entry=$prefix/share/applications/pegmoor.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx 'Name=Pegmoor' "$entry" || fail "no Name=Pegmoor"
grep -qx 'Icon=pegmoor' "$entry" || fail "no Icon=pegmoor"
grep -qx 'Exec=pegmoor' "$entry" || fail "no Exec=pegmoor"
grep -qx 'Categories=Game;LogicGame;' "$entry" || fail "wrong categories"
echo "install test passed"
