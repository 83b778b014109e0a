#!/usr/bin/env bash
# Runs the GUI on the current X display (Xvfb), waits until the given file is
# loaded onto the tray, saves a screenshot of the screen and quits the
# program the way a user does: Ctrl+Q, then "No" to the save question.
# Usage: headless-window.sh <Tessaro> <model file> <png> ; exit code is the program's.
set -uo pipefail
program=$1
model=$2
shot=$3
logdir="$HOME/.Tessaro/log"
started=$(date +%s)
"$program" "$model" &
pid=$!

# The load is done when the log says so (the splash alone takes 5 s).
loaded=""
for _ in $(seq 1 240); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    exit $?
  fi
  newest=$(ls -t "$logdir"/tessaro_*.log 2>/dev/null | head -1)
  if [ -n "$newest" ] && [ "$(stat -c %Y "$newest")" -ge "$started" ] && grep -q "Load Model success" "$newest"; then
    loaded=yes
    break
  fi
  sleep 0.5
done
[ -n "$loaded" ] || echo "The example did not finish loading; the screenshot shows the window as it is." >&2

# The box a load brings up once the models are in ("Model Loading
# Confirmation") is modal: while it stands the main window takes no keys.
# Take its default answer; it returns true when a box was answered.
# xdotool's search takes any one of its conditions unless told --all: the
# program's process id alone matches its main window too, and the Return typed
# there leaves the box standing.
find_boxes() {
  xdotool search --all --onlyvisible --pid "$pid" --name 'Confirmation' 2>/dev/null
}
answer_boxes() {
  local box answered=1
  for box in $(find_boxes); do
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key --clearmodifiers Return
    answered=0
  done
  return $answered
}
# It follows the load's log line after a queued hop, later on a loaded
# machine: wait for it (bounded), then until it is gone.
if [ -n "$loaded" ]; then
  for _ in $(seq 1 60); do
    answer_boxes && break
    sleep 0.5
  done
  for _ in $(seq 1 20); do
    [ -z "$(find_boxes)" ] && break
    answer_boxes
    sleep 0.5
  done
fi
sleep 1
# A window of another program that changes while the screen is read makes the
# read fail: try again.
for _ in 1 2 3 4 5; do
  xwd -root -silent 2>/dev/null | convert xwd:- "png:$shot" 2>/dev/null && break
  sleep 1
done

# Every wait on the window system is bounded: without a window manager a
# focus change may never be reported.
# Quit is a shortcut of the main window: it is not taken while another of the
# program's top-level windows has the focus. Each try focuses another visible
# window, the last one first.
quit_once() {
  local try=$1 window box windows
  answer_boxes
  windows=($(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null))
  if [ ${#windows[@]} -gt 0 ]; then
    window=${windows[$(( (${#windows[@]} - 1 - try % ${#windows[@]}) ))]}
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  fi
  xdotool key --clearmodifiers ctrl+q
  # The save question: its second button is "No".
  for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || return 0
    box=$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -1)
    if [ -n "$box" ]; then
      timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
      xdotool key --window "$box" Tab space
    fi
    sleep 0.5
  done
  return 1
}
for try in 0 1 2 3; do
  quit_once "$try" && break
done
if kill -0 "$pid" 2>/dev/null; then
  echo "The program did not quit on Ctrl+Q; stopping it." >&2
  # What stood in the way: the program's windows and the end of its log.
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "window: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
  newest=$(ls -t "$logdir"/tessaro_*.log 2>/dev/null | head -1)
  [ -n "$newest" ] && tail -n 40 "$newest" >&2
  kill "$pid"
  wait "$pid"
  exit 1
fi
wait "$pid"
