#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands where, and
# that the desktop entry is valid.
set -euo pipefail
BUILD=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$prefix" >/dev/null
for file in games/pegmoor games/pegmoor-solve games/pegmoor-play share/applications/pegmoor.desktop \
            share/applications/pegmoor-play.desktop share/icons/hicolor/scalable/apps/pegmoor.svg \
            share/icons/hicolor/scalable/apps/pegmoor-play.svg; do
  [[ -f $prefix/$file ]] || fail "$file was not installed"
done
# Each size of the icon is an image of that size, not one image copied about.
for name in pegmoor pegmoor-play; do
  for size in 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png
    [[ -f $icon ]] || fail "the ${size} px $name icon was not installed"
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
    [[ $width == "$size" && $height == "$size" ]] || fail "the ${size} px $name icon is ${width}x${height}"
  done
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/pegmoor.svg" || fail "the scalable icon is not an SVG"
[[ -x $prefix/games/pegmoor && -x $prefix/games/pegmoor-solve ]] || fail "the programs are not executable"

entry=$prefix/share/applications/pegmoor.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
grep -qx 'Name=Pegmoor' "$entry" || fail "no Name=Pegmoor"
grep -qx 'Icon=pegmoor' "$entry" || fail "no Icon=pegmoor"
grep -qx 'Exec=pegmoor' "$entry" || fail "no Exec=pegmoor"
grep -qx 'Categories=Game;LogicGame;' "$entry" || fail "wrong categories"
play=$prefix/share/applications/pegmoor-play.desktop
desktop-file-validate "$play" || fail "desktop-file-validate rejects the Play entry"
grep -qx 'Exec=pegmoor-play' "$play" || fail "no Exec=pegmoor-play"
grep -qx 'Icon=pegmoor-play' "$play" || fail "no Icon=pegmoor-play"
[[ -x $prefix/games/pegmoor-play ]] || fail "pegmoor-play is not executable"
echo "install test passed"
