#!/usr/bin/env bash
# Configures and builds the tree.
# Usage: tools/build.sh [build-dir] [-DNAME=VALUE ...] [-- ninja targets ... | --configure-only]
# A folder is configured when it is new or when a given setting differs from
# what its cache holds, so one folder serves the main job and the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
settings=()
configure_only=0
while [ $# -gt 0 ] && [ "$1" != "--" ] && [ "$1" != "--configure-only" ]; do settings+=("$1"); shift; done
if [ "${1:-}" = "--configure-only" ]; then configure_only=1; shift; fi
if [ "${1:-}" = "--" ]; then shift; fi
jobs=${TES_JOBS:-$(nproc)}
configure=0
if [ -f "$build/build.ninja" ]; then
  for s in "${settings[@]}"; do
    name=${s#-D}; value=${name#*=}; name=${name%%=*}
    grep -q "^$name:[A-Z]*=$value\$" "$build/CMakeCache.txt" || configure=1
  done
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${settings[@]}"
elif [ $configure -eq 1 ]; then
  cmake "$build" "${settings[@]}"
fi
if [ $configure_only -eq 1 ]; then
  exit 0
elif [ $# -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
