#!/usr/bin/env bash
# Makes docs/main-window.png, the README's picture of the main window after a
# search from hole 1 with a line selected, and docs/play-window.png, Pegmoor
# Play on 21 holes with a hint shown. Needs a build (./test.sh or ./run.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
SCRIPT=screenshot.sh
source scripts/common.sh
source scripts/xsession.sh

step "installing packages" install_missing "${DESKTOP_TEST_PACKAGES[@]}" imagemagick
[[ -x build/app/pegmoor && -x build/app/pegmoor-play ]] || { echo "$SCRIPT: build the programs first (./test.sh)" >&2; exit 1; }

app=""
trap '[[ -n $app ]] && kill "$app" 2>/dev/null; stop_x' EXIT
start_x || exit 1
build/app/pegmoor &
app=$!
win=$(wait_window Pegmoor) || exit 1
sleep 0.5
click "$win" 261 20     # Start, hole 1 being chosen
sleep 1
click "$win" 100 333    # select the third line
sleep 0.5
mkdir -p docs
# The window with its frame: the frame window is the client window's parent.
frame=$(xwininfo -id "$win" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
import -window "${frame:-$win}" docs/main-window.png
echo "wrote docs/main-window.png"
kill "$app"

# Pegmoor Play, with settings of its own: 6 rows, hole 9 empty, one jump made, numbers and a hint.
settings=$(mktemp -d)
XDG_CONFIG_HOME=$settings build/app/pegmoor-play --rows 6 '*18SW9' &
app=$!
win=$(wait_window "Pegmoor Play") || exit 1
sleep 0.5
xdotool windowactivate --sync "$win" key --delay 100 n h
sleep 1.5
frame=$(xwininfo -id "$win" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
import -window "${frame:-$win}" docs/play-window.png
rm -rf "$settings"
echo "wrote docs/play-window.png"
