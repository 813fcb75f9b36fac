#!/usr/bin/env bash
# Start-up to a mapped window, in a private X server: pegmoor-play and pegmoor
# against a bare Qt Widgets window, N runs each (5 by default), the median in ms.
#   bench/startup.sh BUILD [N]
set -euo pipefail
BUILD=${1:?usage: startup.sh BUILD [N]}
RUNS=${2:-5}
source "$(dirname "$0")/../scripts/xsession.sh"
trap stop_x EXIT
start_x
settings=$(mktemp -d)

# Milliseconds from the start of COMMAND to its window TITLE being mapped.
once() {
  local title=$1; shift
  local started pid
  started=$(date +%s%N)
  XDG_CONFIG_HOME=$settings "$@" >/dev/null 2>&1 &
  pid=$!
  # xdotool's own --sync looks only every half second.
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.01; done
  echo $(( ($(date +%s%N) - started) / 1000000 ))
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for pair in "Bare:$BUILD/bench/pegmoor-bare-window" "Pegmoor Play:$BUILD/app/pegmoor-play" "Pegmoor:$BUILD/app/pegmoor"; do
  title=${pair%%:*}
  program=${pair#*:}
  once "$title" "$program" >/dev/null # warm the caches
  times=$(for _ in $(seq "$RUNS"); do once "$title" "$program"; done)
  echo "$title: median $(median <<<"$times") ms of $(tr '\n' ' ' <<<"$times")"
done
rm -rf "$settings"
