#!/usr/bin/env bash
# admesh, the yardstick of the mesh check, installed from Debian when missing,
# beside two of our figures:
#   bash bench/compare_admesh.sh [build-dir] [triangles]
#     the model manager's figures (bench/ModelManagerBench.cpp);
#   bash bench/compare_admesh.sh --check [build-dir] [earlier-brarepair_bench]
#     the in-process check of 1M and 5M-triangle tori, clean and broken,
#     beside admesh's check of the same files (bench/BrarepairBench.cpp
#     --check). Given a brarepair_bench built from an earlier tree, that one
#     runs first, so both figures come from the same session on the same
#     machine load.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
build=${1:-$here/build}
if ! command -v admesh >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends admesh >/dev/null
fi
if [ "$check" -eq 1 ]; then
  cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target brarepair_bench >/dev/null
  if [ -n "${2:-}" ]; then
    echo "== before: $2"
    "$2" --check
  fi
  echo "== after: $build/bench/brarepair_bench"
  "$build/bench/brarepair_bench" --check
  exit 0
fi
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target modelmgr_bench >/dev/null
"$build/bench/modelmgr_bench" "${2:-1000000}"
