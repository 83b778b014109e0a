#!/usr/bin/env bash
# The repair worker beside `cp` (wire files) and OpenVDB's vdb_tool (rebuild)
# in one run; see bench/TolvikBench.cpp for what is measured and the goals.
#
# Usage: bash bench/compare_tolvik_vdb.sh [build-dir] [wire triangles] [repair triangles] [voxel sizes: 0.1,0.05]
# (a count of 0 skips that part; WIRE_ROUNDS sets the wire rounds, 5)
#
# vdb_tool is only the yardstick: it is installed here from Debian
# (libopenvdb-tools) when missing and is never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! command -v vdb_tool >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends libopenvdb-tools >/dev/null
fi
cmake --build "$build" --target tolvik_bench Tolvik -j "${TES_JOBS:-$(nproc)}" >/dev/null
"$build/bench/tolvik_bench" "$@"
