#!/usr/bin/env bash
# The colour voxel export and layer image figures (see
# bench/HalvaneColourBench.cpp), with OpenVDB's vdb_tool as the yardstick.
#
# Usage: bash bench/compare_colour_export.sh [build-dir] [triangles] [voxel]
#
# vdb_tool is installed here from Debian (libopenvdb-tools) when missing; it
# is never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! command -v vdb_tool >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends libopenvdb-tools >/dev/null
fi
cmake --build "$build" --target halvane_colour_bench -j "${TES_JOBS:-$(nproc)}" >/dev/null
"$build/bench/halvane_colour_bench" "$@"
