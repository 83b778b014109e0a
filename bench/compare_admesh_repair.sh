#!/usr/bin/env bash
# halvane_repair beside admesh's repair on a holed torus (bench/HalvaneAdmeshRepairBench.cpp);
# admesh, the yardstick, is installed from Debian when missing.
# Usage: bash bench/compare_admesh_repair.sh [build-dir] [triangles]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
if ! command -v admesh >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends admesh >/dev/null
fi
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target halvane_admesh_bench >/dev/null
"$build/bench/halvane_admesh_bench" "${2:-1000000}"
