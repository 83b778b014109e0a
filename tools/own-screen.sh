#!/usr/bin/env bash
# Runs a command on an X screen of its own: tests that read the screen back
# or need their window to stay active must not share it with tests running
# beside them. Xvfb picks a free display number itself (-displayfd), so
# parallel runs never race for one.
# Usage: tools/own-screen.sh [--no-stacks] [--screen WxH] command [args...]
# --no-stacks: for a whole run (the test suite, the main job), whose own
# length says nothing; each test's own wrapper still reports.
# --screen: the screen's size (default 1600x1000), for tests of a smaller one.
set -euo pipefail
report_stacks=1
size=1600x1000
while :; do
  case "${1:-}" in
    --no-stacks) report_stacks=0; shift ;;
    --screen) size=$2; shift 2 ;;
    *) break ;;
  esac
done
log=$(mktemp "${TMPDIR:-/tmp}/own-screen.XXXXXX")
# Xvfb writes its display number once it accepts connections. Read from a
# pipe, that wait ends the moment the number is out, or at once if the server
# dies first, where polling a file cost a few processes and up to 50 ms a test.
exec {numbers}< <(exec Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>&1 >/dev/null 2>"$log")
server=$!
# Xvfb ends at TERM at once. Should its shutdown ever hang, the command
# that used the screen has ended already and must not wait out ctest's limit
# on it: a killer ends the server after 5 s (KILL to the killer, as to the
# timer below).
stop_server() {
  kill "$server" 2>/dev/null || return 0
  (sleep 5; kill -KILL "$server") </dev/null >/dev/null 2>&1 &
  local killer=$! sleeper=
  disown "$killer"
  wait "$server" 2>/dev/null || true
  read -r sleeper 2>/dev/null < "/proc/$killer/task/$killer/children" || true
  kill -KILL "$killer" $sleeper 2>/dev/null || true
}
trap 'stop_server; rm -f "$log"' EXIT
if ! read -r number <&"$numbers" || [ -z "$number" ]; then
  echo "own-screen: Xvfb did not start" >&2
  cat "$log" >&2
  exit 1
fi
exec {numbers}<&-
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
display=":$number"
if [ "$report_stacks" = 0 ]; then
  DISPLAY="$display" "$@"
  exit
fi
# Backgrounded commands would read an empty standard input; keep the caller's.
DISPLAY="$display" "$@" <&0 &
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
  # KILL, not TERM: a timer forked but not yet turned into sleep still runs
  # this script's handler for TERM (there to run the EXIT trap), which takes
  # the signal, and the sleep then outlives the script.
  kill -KILL "$timer" 2>/dev/null
  wait "$timer" 2>/dev/null
fi
exit "$status"
