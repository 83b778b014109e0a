#!/usr/bin/env bash
# The fuzz build: clang, every library a reader reaches instrumented for
# coverage (-fsanitize=fuzzer-no-link with ASan and UBSan). One libFuzzer
# program per group of entry points in build-fuzz/fuzz/, and for each entry
# point a link fuzz_<target> to it: the name picks the entry point. Runs each
# entry point over its seeds and regression inputs (tests/data/fuzz/<target>)
# and a corpus of its own, for a while.
# Usage: tools/fuzz.sh [seconds per target, default 60] [target ...]
# TES_FUZZ_OPT=-O0 builds unoptimised (much quicker to compile) for a short smoke run.
# Without targets it runs every one the build lists (build-fuzz/fuzz/targets.txt).
# Findings land in build-fuzz/fuzz/<target>-crash-*; copy each into the
# target's folder under tests/data/fuzz as a regression input once mended.
# The build is the tree without the GUI and without benchmarks; only the fuzz
# programs and what they link are built.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_FUZZ_BUILD_DIR:-$here/build-fuzz}
jobs=${TES_JOBS:-$(nproc)}
seconds=${1:-60}
shift || true
bash "$here/tools/install-deps.sh" --tests
bash "$here/tools/check-stage.sh" build tests fuzz
# A folder first configured by another compiler cannot switch to clang in place.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt" "$build/build.ninja"
fi
# Reconfigured whenever a setting differs from what the folder holds, so an
# old folder never keeps old options.
CC=clang CXX=clang++ bash "$here/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTES_FUZZ=ON -DTES_BUILD_TESTS=ON -DTES_BUILD_BENCH=OFF -DTES_BUILD_GUI=OFF -DTES_FUZZ_OPT="${TES_FUZZ_OPT:--O1}" \
  --configure-only
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < "$build/fuzz/targets.txt"
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"
# Leaks inside Debian's libraries that no input of ours causes or can free:
# Qt's one-time allocations and libzip's inside lib3mf.
suppressions="$build/fuzz/lsan-suppressions.txt"
printf 'leak:libQt5Core.so\nleak:libzip.so\n' > "$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Every target runs even after one fails, so one run shows every finding.
# Targets run side by side, one per core (each is a single process): each
# writes its own log, shown whole once it has ended.
logs="$build/fuzz/logs"
rm -rf "$logs"
mkdir -p "$logs"
run_target() {
  local t=$1 corpus="$build/fuzz/corpus/$1"
  mkdir -p "$corpus"
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=4096 -artifact_prefix="$build/fuzz/$t-" \
    "$corpus" "$here/tests/data/fuzz/$t" > "$logs/$t.log" 2>&1; then
    : > "$logs/$t.passed"
  fi
}
running=0
for t in "${targets[@]}"; do
  if [ $running -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait || true
failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t for ${seconds}s"
  cat "$logs/$t.log"
  [ -e "$logs/$t.passed" ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in $build/fuzz/<target>-crash-*, logs in $logs)" >&2
  exit 1
fi
