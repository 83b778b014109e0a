#!/usr/bin/env bash
# The voxel repair core beside OpenVDB's vdb_tool in one run (see
# bench/HalvaneRepairBench.cpp for what is measured and the goals).
#
# Usage: bash bench/compare_vdb_tool.sh [build-dir] [triangles...]
#        bash bench/compare_vdb_tool.sh [build-dir] --sphere [triangles] [voxel mm] [rounds]
#          (the holed sphere's voxel rebuild, run alternately with vdb_tool)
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
# Its peak memory is read through GNU time.
if [ ! -x /usr/bin/time ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends time >/dev/null
fi
cmake --build "$build" --target halvane_repair_bench -j "${TES_JOBS:-$(nproc)}" >/dev/null
"$build/bench/halvane_repair_bench" "$@"
