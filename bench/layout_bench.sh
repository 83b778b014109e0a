#!/usr/bin/env bash
# Tray layout beside PrusaSlicer 2.5's arrange, in one run: 40 to 200 STL
# parts (PrusaSlicer's own shapes, several copies each) on a 180 x 120 mm
# bed. PrusaSlicer 2.5 has no --arrange switch; --merge arranges. Prints for
# both the density (footprint area over the area of the placed set's
# bounding rectangle), the parts on the tray and the wall time with loading,
# and a shelf-packing baseline; goals: at most 0.5x PrusaSlicer's time,
# density at least 0.8x PrusaSlicer's and above the baseline. Then the 3D
# auto layout of 50 models (time, peak memory), the least-area layout of up
# to 2,000 identical 2 mm cubes, the placement after a load of 12 to 400
# files (one sphere each, the free list as first written beside the one in
# use) and the orientation searches at 1M triangles.
#
# Usage: bash bench/layout_bench.sh [build-dir]
# Environment: COUNTS (default "40 80 120 200"), SPACING (2).
#
# PrusaSlicer is only the yardstick: it is installed here from Debian when
# missing and is never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
counts=${COUNTS:-"40 80 120 200"}
spacing=${SPACING:-2}

need_pkg() {
  command -v "$1" >/dev/null 2>&1 && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$2" >/dev/null
}
need_pkg prusa-slicer prusa-slicer
need_pkg unzip unzip

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target layout_bench >/dev/null
bench="$build/bench/layout_bench"
shapes=/usr/share/PrusaSlicer/shapes
mapfile -t parts < <(ls "$shapes"/*.stl | sort)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tes-layoutbench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "2D layout beside PrusaSlicer $(dpkg-query -W -f='${Version}' prusa-slicer), spacing $spacing mm, 180 x 120 bed:"
for n in $counts; do
  files=()
  for ((k = 0; k < n; k++)); do files+=("${parts[k % ${#parts[@]}]}"); done
  echo "  ours:        $("$bench" --arrange "$spacing" "${files[@]}")"
  start=$(date +%s.%N)
  prusa-slicer --export-3mf --merge --bed-shape 0x0,180x0,180x120,0x120 --duplicate-distance "$spacing" \
    -o "$scratch/out.3mf" "${files[@]}" >/dev/null 2>&1
  took=$(echo "$(date +%s.%N) - $start" | bc)
  unzip -p "$scratch/out.3mf" 3D/3dmodel.model > "$scratch/model.xml"
  echo "  PrusaSlicer: $("$bench" --placements "$scratch/model.xml") wall $took s"
done
echo "2D least-area layout of identical 2 mm cubes, spacing 2 (goal: 1,000 under 2 s, per-part cost over n log n flat):"
"$bench" --cubes 100 200 400 1000 2000
"$bench" --loaded 12 25 50 200 400
"$bench" --layout3d 50 1 "${parts[@]}"
"$bench" --orient 1000000
