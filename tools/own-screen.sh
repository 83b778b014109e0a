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
DISPLAY=":$(head -n1 "$scratch/display")" "$@"
