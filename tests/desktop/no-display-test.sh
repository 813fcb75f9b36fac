#!/usr/bin/env bash
# Without any display, pegmoor (or pegmoor-play) says so in one line and exits with status 1,
# instead of aborting inside Qt.
set -uo pipefail
PEGMOOR=$1
NAME=$(basename "$PEGMOOR")
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PEGMOOR" 2>&1 >/dev/null)
status=$?
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ $status == 1 ]] || fail "exit status $status, expected 1"
[[ $(wc -l <<<"$err") == 1 ]] || fail "more than one line: $err"
[[ $err == "$NAME: "*DISPLAY*WAYLAND_DISPLAY*pegmoor-solve* ]] || fail "unexpected message: $err"
echo "no-display test passed: $err"
