#!/usr/bin/env bash
# Builds (Release) and runs every benchmark program, printing their figures.
# Usage: bash bench/run_all.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
bash "$here/tools/install-deps.sh" --tests
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
shopt -s nullglob
for b in "$build"/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    gl_bench) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$b" ;;
    # the user's program that halvane_api_bench --process times
    halvane_diagnose_file) ;;
    # the job writer of bench/engine_memory_limits.sh
    make_engine_memory_jobs) ;;
    halvane_api_bench) "$b" && "$b" --process ;;
    *) "$b" ;;
  esac
done
