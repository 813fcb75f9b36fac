#!/usr/bin/env bash
# Builds the Debian package and checks it without installing it: its fields
# and files, lintian, the metainfo, the desktop entry, the manual pages, the
# shell completion and the programs it carries. Skipped (status 77) where
# the Debian tools are missing; ./test.sh installs them.
set -uo pipefail
BUILD=$1
VERSION=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

cmake --build "$BUILD" --target package >/dev/null || fail "the package target failed"
deb=$BUILD/pegmoor_${VERSION}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == pegmoor ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$VERSION" ]] || fail "Version: $(field Version)"
[[ $(field Section) == games ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) == *"<"*@*">" ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
for library in libqt6widgets6 libqt6gui6 libqt6svg6 libstdc++6; do
  [[ $depends == *"$library ("* ]] || fail "Depends lacks $library: $depends"
done
description=$(field Description)
[[ $(wc -l <<<"$description") -ge 3 ]] || fail "no long description: $description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "a description line is longer than 80 columns"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for file in usr/games/pegmoor usr/games/pegmoor-solve usr/games/pegmoor-play usr/share/applications/pegmoor.desktop \
            usr/share/applications/pegmoor-play.desktop \
            usr/share/metainfo/io.github.pegmoor.pegmoor.metainfo.xml \
            usr/share/metainfo/io.github.pegmoor.pegmoor-play.metainfo.xml \
            usr/share/man/man1/pegmoor.1.gz usr/share/man/man1/pegmoor-solve.1.gz usr/share/man/man1/pegmoor-play.1.gz \
            usr/share/bash-completion/completions/pegmoor-solve \
            usr/share/doc/pegmoor/copyright usr/share/doc/pegmoor/changelog.gz \
            usr/share/icons/hicolor/scalable/apps/pegmoor.svg; do
  [[ -f $root/$file ]] || fail "$file is not in the package"
done
for size in 32 48 64 128 256; do
  [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/pegmoor.png ]] || fail "no ${size} px icon"
  [[ -f $root/usr/share/icons/hicolor/${size}x${size}/apps/pegmoor-play.png ]] || fail "no ${size} px Play icon"
done
for program in pegmoor pegmoor-solve pegmoor-play; do
  readelf -S "$root/usr/games/$program" | grep -q '\.symtab' && fail "$program is not stripped"
done

# lintian: no errors; what it warns of is shown.
report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges')
[[ -n $report ]] && echo "$report"
grep -q '^E:' <<<"$report" && fail "lintian reports errors"

for id in pegmoor pegmoor-play; do
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.pegmoor.$id.metainfo.xml" >/dev/null ||
    fail "appstreamcli rejects the metainfo of $id"
  desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate rejects $id.desktop"
done
for page in pegmoor pegmoor-solve pegmoor-play; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns about $page(1): $warnings"
  MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q '^EXIT STATUS' ||
    fail "$page(1) does not render"
done

[[ $("$root/usr/games/pegmoor-solve" --version) == "pegmoor-solve $VERSION" ]] || fail "--version does not give $VERSION"
[[ $("$root/usr/games/pegmoor-play" --version) == "pegmoor-play $VERSION" ]] || fail "pegmoor-play --version does not give $VERSION"

# The completion, as bash runs it when Tab is pressed.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _pegmoor_solve; echo "${COMPREPLY[*]}"' \
    _ "$root/usr/share/bash-completion/completions/pegmoor-solve" "$@"
}
[[ $(complete_words pegmoor-solve --f) == "--from --fewest --finish" ]] || fail "options: $(complete_words pegmoor-solve --f)"
[[ $(complete_words pegmoor-solve --fewest 1) == "1 10 11 12 13 14 15" ]] || fail "holes: $(complete_words pegmoor-solve --fewest 1)"
[[ $(complete_words pegmoor-solve --rows 6 --fewest 2) == "2 20 21" ]] || fail "holes of 6 rows: $(complete_words pegmoor-solve --rows 6 --fewest 2)"
[[ $(complete_words pegmoor-solve --rows 1) == "10 11 12" ]] || fail "rows: $(complete_words pegmoor-solve --rows 1)"
[[ $(complete_words pegmoor-solve --rows 12 --solve 7) == "7 70 71 72 73 74 75 76 77 78" ]] || fail "holes of 12 rows: $(complete_words pegmoor-solve --rows 12 --solve 7)"
[[ $(complete_words pegmoor-solve --show '[1]*3W1' --p) == "--picture" ]] || fail "--picture after --show"
[[ $(complete_words pegmoor-solve --ch) == "--checkpoint" ]] || fail "--checkpoint: $(complete_words pegmoor-solve --ch)"
[[ $depends == *libopenmpi* ]] && fail "the desktop package pulls in MPI: $depends"

# pegmoor-solve-mpi's own package, where MPI was found.
if [[ -x $BUILD/app/pegmoor-solve-mpi ]]; then
  mpi=$BUILD/pegmoor-mpi_${VERSION}_$(dpkg --print-architecture).deb
  [[ -f $mpi ]] || fail "no $mpi"
  [[ $(dpkg-deb -f "$mpi" Package) == pegmoor-mpi ]] || fail "Package: $(dpkg-deb -f "$mpi" Package)"
  [[ $(dpkg-deb -f "$mpi" Depends) == *"libopenmpi"* ]] || fail "pegmoor-mpi does not depend on Open MPI: $(dpkg-deb -f "$mpi" Depends)"
  [[ $(dpkg-deb -f "$mpi" Recommends) == openmpi-bin ]] || fail "Recommends: $(dpkg-deb -f "$mpi" Recommends)"
  summary=$(dpkg-deb -f "$mpi" Description | head -1)
  [[ $summary == *MPI* && $summary != *"15-hole"* ]] || fail "pegmoor-mpi's summary: $summary"
  report=$(lintian "$mpi" 2>&1 | grep -v 'running with root privileges')
  [[ -n $report ]] && echo "$report"
  grep -q '^E:' <<<"$report" && fail "lintian reports errors in pegmoor-mpi"
  files=(usr/games/pegmoor-solve-mpi usr/share/man/man1/pegmoor-solve-mpi.1.gz usr/share/doc/pegmoor-mpi/copyright
         usr/share/doc/pegmoor-mpi/changelog.gz usr/share/bash-completion/completions/pegmoor-solve-mpi)
  # Installed into a dpkg root of its own (the libraries it needs are this machine's, not that root's), then removed.
  droot=$(mktemp -d)
  trap 'rm -rf "$root" "$droot"' EXIT
  mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates" "$droot/var/lib/dpkg/triggers"
  touch "$droot/var/lib/dpkg/status"
  dpkg --root="$droot" --force-depends --force-not-root -i "$mpi" >/dev/null 2>&1 || fail "pegmoor-mpi does not install"
  for file in "${files[@]}"; do [[ -f $droot/$file ]] || fail "$file is not installed"; done
  warnings=$(MANWIDTH=80 man --warnings -l "$droot/usr/share/man/man1/pegmoor-solve-mpi.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns about pegmoor-solve-mpi(1): $warnings"
  [[ $("$droot/usr/games/pegmoor-solve-mpi" --version) == "pegmoor-solve $VERSION" ]] || fail "pegmoor-solve-mpi --version"
  dpkg --root="$droot" --force-not-root -r pegmoor-mpi >/dev/null 2>&1 || fail "pegmoor-mpi does not remove"
  left=$(find "$droot/usr" -type f 2>/dev/null)
  [[ -z $left ]] || fail "pegmoor-mpi leaves files behind: $left"
  echo "package test passed: $mpi"
fi
echo "package test passed: $deb"
