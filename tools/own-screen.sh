#!/usr/bin/env bash
# Runs a command on an X screen of its own: tests that read the screen back
# or need their window to stay active must not share it with tests running
# beside them. Xvfb picks a free display number itself (-displayfd), so
# parallel runs never race for one.
# Usage: tools/own-screen.sh command [args...]
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/own-screen.XXXXXX")
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
# The number is written once the server accepts connections.
until [ -s "$scratch/display" ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own-screen: Xvfb did not start" >&2
    cat "$scratch/log" >&2
    exit 1
  fi
  sleep 0.05
done
# A test still running long after any test should have ended is most likely
# hung: before ctest's limit ends it without a word, print where each of its
# processes stands (gdb, where installed). Only a report; the run goes on.
stacks_after=${TES_STACKS_AFTER:-200}
print_stacks() {
  local pids=($1) pid
  shift
  # The command's own processes: its children, theirs, and so on.
  for ((i = 0; i < ${#pids[@]}; i++)); do
    pids+=($(cat /proc/"${pids[i]}"/task/*/children 2>/dev/null || true))
  done
  echo "own-screen: still running after ${stacks_after} s: $*" >&2
  for pid in "${pids[@]}"; do
    [ -r "/proc/$pid/cmdline" ] || continue
    echo "own-screen: process $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" | cut -c1-300)" >&2
    if command -v gdb >/dev/null; then
      gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 30' 2>/dev/null \
        | grep -E '^(Thread|#)' >&2 || true
    else
      for task in /proc/"$pid"/task/*; do
        echo "  thread ${task##*/}: $(cat "$task/comm" 2>/dev/null) waits in $(cat "$task/wchan" 2>/dev/null)" >&2
      done
    fi
  done
}
# Backgrounded commands would read an empty standard input; keep the caller's.
DISPLAY=":$(head -n1 "$scratch/display")" "$@" <&0 &
command=$!
sleep "$stacks_after" </dev/null >/dev/null 2>&1 &
timer=$!
set +e
wait -n -p ended "$command" "$timer"
status=$?
if [ "$ended" = "$timer" ]; then
  print_stacks "$command" "$@"
  wait "$command"
  status=$?
else
  kill "$timer" 2>/dev/null
  wait "$timer" 2>/dev/null
fi
exit "$status"
