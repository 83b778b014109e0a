#!/usr/bin/env bash
# The voxel dither export of a textured 1M-triangle ellipsoid on the shipped
# printer raster (5102 x 1748 px, 0.015 mm layers), in process and through
# Ostrel, beside PrusaSlicer's SLA export of the same mesh at the same layer
# height and pixel pitch, in one run. Goals: the Ostrel road within 1.1x of
# the in-process road; the in-process export at most 2x PrusaSlicer's whole
# export (which neither colours nor dithers).
#
# Usage: bash bench/compare_voxel_export.sh [build-dir]
# Environment: TRIANGLES (1000000), MESH_RADIUS / MESH_HEIGHT in mm (10 / 5),
#   LAYER_HEIGHT (0.015), KEEP=1 keeps the scratch folder.
#
# PrusaSlicer is only the yardstick: installed here from Debian when missing,
# never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
triangles=${TRIANGLES:-1000000}
radius=${MESH_RADIUS:-10}
height=${MESH_HEIGHT:-5}
layer=${LAYER_HEIGHT:-0.015}

need_pkg() {
  command -v "$1" >/dev/null 2>&1 && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$2" >/dev/null
}
need_pkg prusa-slicer prusa-slicer
need_pkg /usr/bin/time time

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target voxel_export_bench Ostrel resources >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tes-voxelbench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then echo "scratch: $scratch"; else trap 'rm -rf "$scratch"' EXIT; fi

cfg="$here/resources/engine/ambrine.cfg"
key() { sed -n "/^\[$1\]/,/^\[/s/^$2 = //p" "$cfg" | head -1; }
sizeX=$(key poly2img sizeX) sizeY=$(key poly2img sizeY) sizeZ=$(key poly2img sizeZ)
pixelX=$(key poly2img pixelX) pixelY=$(key poly2img pixelY)

/usr/bin/time -v -o "$scratch/ours.time" "$build/bench/voxel_export_bench" "$triangles" "$radius" "$height" "$layer" \
  "$scratch/mesh.stl" > "$scratch/ours.log" 2>&1 || { tail -20 "$scratch/ours.log"; exit 1; }
grep -v '^\(mat\|box\|sdfPath\|voxel\|read\|halePixel\|Loaded\|Grid::\|max_treads\|blueSize\|resolutionX\|nearest\|imgBatchNr\|sizeX\|pixelX\|TBB\|minz\|save vdb\|halvane\|\[\)' \
  "$scratch/ours.log" | grep -v '^$' | sed -n '/^raster/,$p'

ini="$scratch/printer.ini"
cat > "$ini" <<INI
printer_technology = SLA
display_width = $sizeX
display_height = $sizeY
display_pixels_x = $pixelX
display_pixels_y = $pixelY
display_orientation = landscape
max_print_height = $sizeZ
layer_height = $layer
initial_layer_height = $layer
supports_enable = 0
pad_enable = 0
hollowing_enable = 0
gamma_correction = 0
elefant_foot_compensation = 0
INI
rc=0
/usr/bin/time -v -o "$scratch/prusa.time" prusa-slicer --export-sla --printer-technology SLA \
  --datadir "$scratch/prusa-data" --load "$ini" -o "$scratch/out.sl1" "$scratch/mesh.stl" > "$scratch/prusa.log" 2>&1 || rc=$?
wall() { awk '/Elapsed \(wall clock\)/ { n = split($NF, p, ":"); w = 0; for (i = 1; i <= n; ++i) w = w * 60 + p[i]; print w }' "$1"; }
peak() { awk '/Maximum resident/ { printf "%.0f", $NF / 1024 }' "$1"; }
pw=$(wall "$scratch/prusa.time")
layers=$(unzip -l "$scratch/out.sl1" 2>/dev/null | grep -c '\.png$' || true)
ours=$(awk '/^in process total/ { print $4 }' "$scratch/ours.log")
echo "PrusaSlicer $(dpkg-query -W -f '${Version}' prusa-slicer 2>/dev/null) --export-sla: ${pw} s wall, peak $(peak "$scratch/prusa.time") MiB, $layers layers (exit $rc)"
echo "in-process voxel export / PrusaSlicer: $(echo "scale=2; $ours / $pw" | bc -l) (goal <= 2)"
