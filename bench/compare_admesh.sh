#!/usr/bin/env bash
# admesh, the yardstick of the mesh check, installed from Debian when missing,
# beside two of our figures:
#   bash bench/compare_admesh.sh [build-dir] [triangles]
#     the model manager's figures (bench/ModelManagerBench.cpp);
#   bash bench/compare_admesh.sh --check [build-dir] [earlier-brarepair_bench]
#     the in-process check of 1M and 5M-triangle tori, clean and broken,
#     beside admesh's check of the same files (bench/BrarepairBench.cpp
#     --check), each pair in turn five times (TES_ROUNDS), medians printed.
#     Given a brarepair_bench built from an earlier tree, that one runs
#     first, so both figures come from the same session on the same
#     machine load;
#   bash bench/compare_admesh.sh --repair [build-dir] [triangles] [earlier-bench]
#     halvane_repair of a holed torus beside admesh's repair, in turn, medians
#     of 5, both results tested for closedness
#     (bench/HalvaneAdmeshRepairBench.cpp). Given a halvane_admesh_bench
#     from an earlier tree (with its libraries beside it), that one runs
#     first and both repaired files are compared byte for byte.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
check=0
repair=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
elif [ "${1:-}" = "--repair" ]; then
  repair=1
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
    "$2" --check "${TES_ROUNDS:-5}"
  fi
  echo "== after: $build/bench/brarepair_bench"
  "$build/bench/brarepair_bench" --check "${TES_ROUNDS:-5}"
  exit 0
fi
if [ "$repair" -eq 1 ]; then
  cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target halvane_admesh_bench >/dev/null
  keep=$(mktemp -d)
  trap 'rm -rf "$keep"' EXIT
  if [ -n "${3:-}" ]; then
    echo "== before: $3"
    "$3" "${2:-1000000}" 5 "$keep/before"
  fi
  echo "== after: $build/bench/halvane_admesh_bench"
  "$build/bench/halvane_admesh_bench" "${2:-1000000}" 5 "$keep/after"
  if [ -n "${3:-}" ]; then
    if cmp -s "$keep/before/ours.stl" "$keep/after/ours.stl"; then
      echo "repaired files: byte-identical"
    else
      echo "repaired files: DIFFER"
      exit 1
    fi
  fi
  exit 0
fi
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target modelmgr_bench >/dev/null
"$build/bench/modelmgr_bench" "${2:-1000000}"
