#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Xvfb.
# Usage: tools/test.sh [ctest args...], e.g. tools/test.sh -L logging
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_BUILD_DIR:-$here/build}
bash "$here/tools/install-deps.sh" --tests
bash "$here/tools/build.sh" "$build"
jobs=${TES_JOBS:-$(nproc)}
# A test that fails is run once more before it counts: a few GUI tests are
# sensitive to a heavily loaded machine.
# Tests get private temporary and home folders; nothing they write touches the user's.
# -noreset: when the last client leaves, the server would reset and refuse the
# next test's connection for a moment.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-tests.XXXXXX")
chmod 700 "$scratch"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp"
HOME="$scratch/home" TMPDIR="$scratch/tmp" \
  xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure --repeat until-pass:2 -j "$jobs" "$@"
