#!/usr/bin/env bash
# Drives the real pegmoor program in a private X server with a window manager.
# With the keyboard only: Return on Start, Tab to the list, Home and Ctrl+C
# copy the first line; Return opens the instructions, Escape closes them, and
# the Instructions button brings back a minimised instructions window. With
# the mouse: choose hole 11, press Start, double-click the first line. The
# clipboard is read from another process. Then close the window and expect a
# clean exit.
set -euo pipefail
PEGMOOR=$1
SOLVE=$2
source "$(dirname "$0")/../../scripts/xsession.sh"

app=""
cleanup() { [[ -n $app ]] && kill "$app" 2>/dev/null; stop_x; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

start_x
"$PEGMOOR" &
app=$!
win=$(wait_window Pegmoor)
sleep 0.5

# Fixed-size window without maximize, as the window manager sees it.
actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
[[ $actions == *_NET_WM_ACTION_CLOSE* && $actions == *_NET_WM_ACTION_MINIMIZE* ]] || fail "actions: $actions"
[[ $actions != *MAXIMIZE* ]] || fail "the window can be maximized: $actions"

keys() { xdotool windowactivate --sync "$win" key --clearmodifiers --delay 80 "$@"; }
window_gone() { for _ in $(seq 30); do xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0; sleep 0.1; done; return 1; }

# The keyboard alone. The focus starts on Start, and hole 1 is chosen.
keys Return
sleep 1
keys Tab Home ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard 2>/dev/null || true)
expected=$("$SOLVE" 1 | sed -n 1p)
[[ $copied == "$expected" ]] || fail "Ctrl+C copied '$copied', expected '$expected'"

keys Tab Return                    # Instructions
help=$(wait_window Instructions)
xdotool windowactivate --sync "$help" key Escape
window_gone Instructions || fail "Escape did not close the instructions"

keys Return                        # the focus is still on Instructions
help=$(wait_window Instructions)
xdotool windowminimize --sync "$help"
window_gone Instructions || fail "the instructions window did not minimise"
click "$win" 348 20                # Instructions
wait_window Instructions >/dev/null || fail "the Instructions button did not bring the window back"
xdotool windowactivate --sync "$(wait_window Instructions)" key Escape
window_gone Instructions || fail "Escape did not close the instructions"

# Positions in pixels at 96 DPI: hole 11's button in the frame, Start, the first line of the list.
click "$win" 317 134
click "$win" 261 20
sleep 1
click "$win" 100 305 2
sleep 0.5

copied=$(xclip -o -selection clipboard 2>/dev/null || true)
expected=$("$SOLVE" 11 | sed -n 1p)
[[ $copied == "$expected" ]] || fail "clipboard holds '$copied', expected '$expected'"

xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when its window closed"
status=0
wait "$app" || status=$?
app=""
[[ $status == 0 ]] || fail "exit status $status"
echo "desktop test passed: copied $copied"
