#!/usr/bin/env bash
# Drives the real pegmoor-play in a private X server with a window manager:
# opens 6 rows with hole 9 empty from the command line, pastes a line, undoes
# and redoes it with the keys, copies the game back and compares; asks a hint;
# then opens the 28-hole board, asks its slow hint and closes the window
# while it is being worked out: the program must end at once.
set -euo pipefail
PLAY=$1
source "$(dirname "$0")/../../scripts/xsession.sh"

app=""
clip=""
settings=$(mktemp -d)
cleanup() { [[ -n $app ]] && kill "$app" 2>/dev/null; [[ -n $clip ]] && kill "$clip" 2>/dev/null; stop_x; rm -rf "$settings"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

start_x
XDG_CONFIG_HOME=$settings "$PLAY" --rows 6 9 &
app=$!
win=$(wait_window "Pegmoor Play")
sleep 0.5

keys() { xdotool windowactivate --sync "$win" key --clearmodifiers --delay 80 "$@"; }
paste_text() { printf '%s' "$1" | xclip -selection clipboard; sleep 0.2; keys ctrl+v; sleep 0.3; }
copied() { keys ctrl+c; sleep 0.3; xclip -o -selection clipboard 2>/dev/null || true; }

paste_text '*18SW9*12E14'
keys ctrl+z ctrl+shift+z
[[ $(copied) == '[18]*18SW9*12E14' ]] || fail "after paste, undo and redo the copy is '$(copied)'"
keys ctrl+z
[[ $(copied) == '[19]*18SW9' ]] || fail "after undo the copy is '$(copied)'"
keys ctrl+y h
sleep 1
[[ $(copied) == '[18]*18SW9*12E14' ]] || fail "after redo and a hint the copy is '$(copied)'"

# 23 holes do not fit 6 rows: the hole opens on 7.
paste_text '23'
keys h
sleep 0.5
kill -0 "$app" || fail "the program ended during the 7-row hint"
started=$(date +%s%N)
xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when its window closed during a hint"
took=$(( ($(date +%s%N) - started) / 1000000 ))
status=0
wait "$app" || status=$?
app=""
[[ $status == 0 ]] || fail "exit status $status"
grep -q '^rows=7' "$settings/Pegmoor/Pegmoor Play.conf" || fail "the board size was not remembered"
echo "play test passed: closed during a hint in $took ms"
