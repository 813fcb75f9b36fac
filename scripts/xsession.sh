# Helpers for driving the desktop program in a private X server (Xvfb with
# openbox). Source it, then call start_x and wait_window; stop_x cleans up.

X_PIDS=()

start_x() {
  local n
  for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then DISPLAY=":$n"; break; fi
  done
  [[ -n ${DISPLAY:-} ]] || { echo "no free X display" >&2; return 1; }
  export DISPLAY
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  X_PIDS+=($!)
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; return 1; }
  openbox >/dev/null 2>&1 &
  X_PIDS+=($!)
  sleep 0.5
}

stop_x() {
  local pid
  for pid in "${X_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  X_PIDS=()
}

# wait_window TITLE: prints the id of the visible window with that exact title.
wait_window() {
  local win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [[ -n $win ]] && { echo "$win"; return 0; }
    sleep 0.1
  done
  echo "no window titled $1 appeared" >&2
  return 1
}

# click WINDOW X Y [COUNT]: clicks at a point of the window's client area.
click() {
  xdotool mousemove --sync --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 100 1
}
