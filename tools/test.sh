#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Xvfb.
# Usage: tools/test.sh [ctest args...], e.g. tools/test.sh -L logging
# Builds in build/ (TES_BUILD_DIR), the folder tools/run.sh uses too: the
# tests are turned on there and the benchmark programs off (bench/run_all.sh
# builds those in build-bench/). Ends with how long the packages, the build
# and the tests took and the ten slowest tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_BUILD_DIR:-$here/build}
# Two tests more than there are cores: many tests spend much of their time
# waiting on windows, web pages and the printer simulator, and the tests
# beside them fill that time. On two cores, a third test took all the tests
# from 10:41 to 9:15; a fourth gained nothing while the waiting tests ran
# together, and 29 to 48 s once the start order spread them
# (cmake/TesHelpers.cmake, tes_add_gtest).
jobs=${TES_JOBS:-$(($(nproc) + 2))}

start=$SECONDS
bash "$here/tools/install-deps.sh" --tests
bash "$here/tools/check-stage.sh" build tests
packages_s=$((SECONDS - start))

start=$SECONDS
bash "$here/tools/build.sh" "$build" -DTES_BUILD_TESTS=ON -DTES_BUILD_BENCH=OFF
build_s=$((SECONDS - start))

# Tests get private temporary and home folders; nothing they write touches the user's.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-tests.XXXXXX")
chmod 700 "$scratch"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp"
# OpenMP's idle threads spin before they sleep, taking the processor from the
# tests beside them; the program starts the engine with the passive policy
# too. Waiting only: every result stays the same. tools/test-cpu.py does the same.
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}

start=$SECONDS
# ctest lists each program's tests (gtest_discover_tests, at test time) one
# program after another before its first test: 12 s on one core after a new
# build. Listed here several at a time first, ctest finds the lists current;
# a listing that fails here is made again by ctest, which reports it.
HOME="$scratch/home" TMPDIR="$scratch/tmp" \
  bash "$here/tools/own-screen.sh" --no-stacks bash -c \
  'find "$1" -name "*]_include.cmake" -print0 | xargs -0 -r -P "$2" -I{} cmake -DINCLUDE={} -P "$3"' \
  _ "$build" "$(nproc)" "$here/tools/discover-tests.cmake" >/dev/null 2>&1 || true
# No reruns: a test that fails once is a fault to see, not to hide.
# own-screen.sh lets Xvfb pick its own free display (-noreset: when the last
# client leaves, the server would reset and refuse the next test's connection
# for a moment): xvfb-run -a guesses a number from lock files, which runs in
# other mount namespaces (chroots, containers) do not share, and then fails.
status=0
HOME="$scratch/home" TMPDIR="$scratch/tmp" \
  bash "$here/tools/own-screen.sh" --no-stacks \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" | tee "$scratch/ctest.log" || status=$?
tests_s=$((SECONDS - start))

clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
echo
echo "Times (min:s): packages $(clock $packages_s), build $(clock $build_s), tests $(clock $tests_s)"
echo "Slowest tests (s):"
# ctest's result lines: "  12/345 Test  #67: Group.Case ......   Passed    1.23 sec".
# awk reads to the end: head would close the pipe early and sort, killed by
# SIGPIPE, would fail the whole script under pipefail.
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$scratch/ctest.log" \
  | sort -rn | awk 'NR <= 10 { printf "  %8.1f  %s\n", $1, $2 }'
exit "$status"
