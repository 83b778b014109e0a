#!/usr/bin/env bash
# The model manager's figures (bench/ModelManagerBench.cpp) and halvane_repair
# of a holed torus (bench/HalvaneAdmeshRepairBench.cpp) with admesh, the
# yardstick of the mesh check and of the repair, installed from Debian when
# missing.
# Usage: bash bench/compare_admesh.sh [build-dir] [triangles]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
if ! command -v admesh >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends admesh >/dev/null
fi
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target modelmgr_bench halvane_admesh_bench >/dev/null
"$build/bench/modelmgr_bench" "${2:-1000000}"
"$build/bench/halvane_admesh_bench" "${2:-1000000}"
