#!/usr/bin/env bash
# 3D packing on a fixed set of real parts (bench/packing3d_parts.txt): the STL
# shapes of Debian's prusa-slicer package (unpacked with dpkg -x) and the STL
# models of assimp-testmodels, each scaled to a stated size, 100 parts. Packs
# them into the 180 x 120 x 100 mm volume at part intervals 1 and 0.5 mm with
# the Z-direction and annealing searches, 10 and 50 iterations, with and
# without nesting; prints fill rate, volume utilisation (summed part volumes
# / (floor area x packed height)), packed height, parked parts, time and peak
# memory for seed 1 and the spread over SEEDS seeds. Then voxelises 1M
# triangles, and sets the flat layout beside PrusaSlicer 2.5's arrange of the
# same parts (goal: at most 1.2x its footprint area).
#
# Usage: bash bench/packing3d_bench.sh [build-dir]
# Environment: SEEDS (default 5), INTERVALS ("1 0.5"), ITERATIONS ("10 50").
#
# PrusaSlicer is only the yardstick: it is installed here from Debian when
# missing and is never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
seeds=${SEEDS:-5}
intervals=${INTERVALS:-"1 0.5"}
iterations=${ITERATIONS:-"10 50"}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tes-packbench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && apt-get download prusa-slicer >/dev/null && dpkg -x prusa-slicer_*.deb root)
shapes="$scratch/root/usr/share/PrusaSlicer/shapes"
assimp=/usr/share/assimp/models/STL
[ -d "$assimp" ] || bash "$here/tools/install-deps.sh" --tests

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target packing3d_bench >/dev/null
bench="$build/bench/packing3d_bench"
parts=(--parts "$here/bench/packing3d_parts.txt" --shapes "$shapes" --assimp "$assimp")

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" --triangles
"$bench" "${parts[@]}" --seeds "$seeds" --intervals "$intervals" --iterations "$iterations"

need_pkg() {
  command -v "$1" >/dev/null 2>&1 && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$2" >/dev/null
}
need_pkg prusa-slicer prusa-slicer
mkdir -p "$scratch/parts"
"$bench" "${parts[@]}" --write-parts "$scratch/parts"
echo
echo "flat layout beside PrusaSlicer $(dpkg-query -W -f='${Version}' prusa-slicer)'s arrange (600 x 600 mm bed):"
for interval in $intervals; do
  ours=$("$bench" "${parts[@]}" --flat "$interval")
  echo "  ours: $ours"
  rm -f "$scratch/merged.stl"
  start=$(date +%s.%N)
  prusa-slicer --bed-shape 0x0,600x0,600x600,0x600 --merge --duplicate-distance "$interval" --export-stl \
    --output "$scratch/merged.stl" "$scratch"/parts/*.stl >/dev/null 2>&1
  took=$(echo "$(date +%s.%N) - $start" | bc)
  theirs=$("$bench" --footprint "$scratch/merged.stl")
  echo "  PrusaSlicer at $interval mm: $theirs, ${took%??????} s (whole run)"
  a=$(echo "$ours" | sed -n 's/.*footprint \([0-9.]*\) mm2.*/\1/p')
  b=$(echo "$theirs" | sed -n 's/footprint \([0-9.]*\) mm2.*/\1/p')
  echo "  ratio ours / PrusaSlicer: $(echo "scale=3; $a / $b" | bc)"
done
