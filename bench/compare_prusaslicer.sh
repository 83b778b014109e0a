#!/usr/bin/env bash
# Whole slicing engine beside PrusaSlicer's SLA export, in one run: the same
# generated mesh (an ellipsoid standing in the middle of the tray), the same layer
# height and the same pixel raster. Prints wall time, CPU time and peak memory
# of both programs and the ratio of wall times (goals: Ambrine <= 1.0x without
# supports, <= 1.5x with the shipped profile), the engine's CPU use during its
# layer phase and its CPU time per layer by stage. Then, layer by layer, the
# solid area of the engine's "bare" layers (no support, raft or size
# compensation) against PrusaSlicer's layer images at the same height: rows
# every LAYER_EVERY layers, every layer outside the tolerance (AREA_TOLERANCE
# percent of the larger area, default 1) and the share of layers within it,
# so the times compare the same work.
#
# Usage: bash bench/compare_prusaslicer.sh [build-dir]
# Environment: TRIANGLES (default "1000000 5000000"), LAYER_HEIGHT (0.02),
#   AREA_TOLERANCE (1, percent), LAYER_EVERY (50; 1 prints every layer),
#   MESH_RADIUS / MESH_HEIGHT in mm (20 / 10), KEEP=1 keeps the scratch folder,
#   AMBRINE=<program> runs that engine build instead of this tree's;
#   AMBRINE_BEFORE=<program> runs that build too, before it, on the same mesh
#   (before/after figures in one run; the colour resources still come from
#   this tree).
#
# PrusaSlicer is only the yardstick: it is installed here from Debian when
# missing and is never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
triangles=${TRIANGLES:-"1000000 5000000"}
layer=${LAYER_HEIGHT:-0.02}
radius=${MESH_RADIUS:-20}
height=${MESH_HEIGHT:-10}

# need_pkg <command or file> <package>
need_pkg() {
  command -v "$1" >/dev/null 2>&1 && return 0
  [ -e "$1" ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$2" >/dev/null
}
need_pkg prusa-slicer prusa-slicer
need_pkg /usr/bin/time time
# The layer comparison reads PrusaSlicer's images with libpng (the engine's
# archives with minizip, which the test packages bring).
need_pkg /usr/include/png.h libpng-dev

bash "$here/tools/install-deps.sh" --tests
# A folder already configured keeps its settings (tests, benchmarks).
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" >/dev/null
else
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target Ambrine engine_color_resources >/dev/null
res="$build/Resources/engine"
ambrine=${AMBRINE:-$build/bin/Ambrine}
# As the program starts the engine: idle OpenMP threads sleep.
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tes-prusabench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then echo "scratch: $scratch"; else trap 'rm -rf "$scratch"' EXIT; fi
c++ -O2 -std=c++17 -o "$scratch/make_bench_mesh" "$here/bench/make_bench_mesh.cpp"
c++ -O2 -std=c++17 -I "$here/ambrine/tests/color" -o "$scratch/layer_agreement" "$here/bench/layer_agreement.cpp" \
  "$here/ambrine/tests/color/TzlDecoder.cpp" $(pkg-config --cflags --libs minizip) -lpng
tolerance=${AREA_TOLERANCE:-1}

# Our raster: the shipped engine profile, only the layer height changed. The
# profile builds a solid support and a 100-layer raft and scales the model
# for the material's shrinkage (0.987 x 0.983 x 1.008); the "bare" run turns
# all three off so the two programs rasterise the same layers of the same
# shape.
cfg="$scratch/ambrine.cfg" bare="$scratch/ambrine-bare.cfg"
sed "s/^layerHeight = .*/layerHeight = $layer/" "$here/resources/engine/ambrine.cfg" > "$cfg"
sed -e '/^\[support\]/,/^\[/s/^enable = .*/enable = false/' -e '/^\[raft\]/,/^\[/s/^layerCnt = .*/layerCnt = 0/' \
  -e '/^\[size\]/,/^\[/s/^enable = .*/enable = false/' "$cfg" > "$bare"
key() { sed -n "/^\[$1\]/,/^\[/s/^$2 = //p" "$cfg" | head -1; }
sizeX=$(key poly2img sizeX) sizeY=$(key poly2img sizeY) sizeZ=$(key poly2img sizeZ)
pixelX=$(key poly2img pixelX) pixelY=$(key poly2img pixelY)

# PrusaSlicer printer: a display of the same size in mm and pixels, landscape
# so x stays x; every layer (the first too) at our height; no supports, pad,
# hollowing, elephant-foot shrink; gamma 0 = thresholded, no antialiasing,
# as our layer raster is.
ini="$scratch/printer.ini"
cat > "$ini" <<EOF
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
EOF

# entries <folder>: each layer archive's entries as "archive name length CRC".
entries() {
  local z
  for z in $(find "$1" -maxdepth 1 -name 'cm-*.zip' | sort); do
    unzip -lv "$z" | awk -v a="${z##*/}" '$7 ~ /^[0-9a-f]+$/ && length($7) == 8 { print a, $8, $1, $7 }'
  done
}

# timed <log> <cmd...>: runs under /usr/bin/time -v, prints "wall cpu peakMB exit".
timed() {
  local log=$1; shift
  local rc=0
  /usr/bin/time -v -o "$log.time" "$@" >"$log" 2>&1 || rc=$?
  awk -v rc=$rc '
    /Elapsed \(wall clock\)/ { n = split($NF, p, ":"); w = 0; for (i = 1; i <= n; ++i) w = w * 60 + p[i] }
    /User time/ { c += $NF } /System time/ { c += $NF }
    /Maximum resident/ { m = $NF / 1024 }
    END { printf "%.2f %.2f %.0f %d\n", w, c, m, rc }' "$log.time"
}

echo "raster ${pixelX} x ${pixelY} px over ${sizeX} x ${sizeY} mm, layers ${layer} mm," \
  "mesh ellipsoid ${radius} mm radius, ${height} mm high; $(nproc) cores," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews both programs)"
echo "prusa-slicer $(dpkg-query -W -f '${Version}' prusa-slicer 2>/dev/null || echo '(not from Debian)')"
printf '%-10s %-16s %9s %9s %9s %7s\n' triangles program "wall s" "cpu s" "peak MB" layers
for n in $triangles; do
  stl="$scratch/mesh-$n.stl"
  # Around the engine's origin, the middle of its raster; PrusaSlicer's bed
  # has its origin in a corner and is told to centre the print on the bed.
  # (An ellipsoid around the tray's middle in tray coordinates puts three
  # quarters of it off the engine's raster.)
  "$scratch/make_bench_mesh" "$n" "$stl" "$radius" "$height" 0 0 >/dev/null
  faces=$(od -An -t u4 -j 80 -N 4 "$stl" | tr -d ' ')

  rows=()
  for run in ${AMBRINE_BEFORE:+before} profile bare; do
    variant=$run program=$ambrine name=Ambrine
    if [ $run = before ]; then variant=profile program=$AMBRINE_BEFORE name=Ambrine-before; fi
    conf=$cfg
    [ $variant = profile ] || conf=$bare
    out="$scratch/ambrine-$run-$n"
    mkdir -p "$out"
    read -r aw ac am arc < <(timed "$out.log" "$program" -C "$conf" -M "file:$stl" \
      -O "$out" --rgb "$res/rgb.icm" --cmyk "$res/cmyk.icc" --table "$res/toneTable.txt" \
      --colorbin "$res/rgb_cmyk.bin")
    rows+=("$faces" "$name/$variant" "$aw" "$ac" "$am" "$(find "$out" -maxdepth 1 -name 'cm-*.zip' | wc -l)")
    [ "$arc" = 0 ] || echo "  $name ($variant) failed (exit $arc): $(tail -3 "$out.log")"
    # The layer phase from the engine's log: processor time over wall time
    # and cores; per layer, the drawing's wall and CPU time (several layers
    # are drawn at once) and each halftoning step's CPU time on its own
    # thread.
    awk -v cores="$(nproc)" -v variant="$variant" -v name="$name" '
      /^postProc finished! / { cpu = $3 + 0 }
      /^postProc wall ms: / { wall = $4 + 0 }
      /^layer [0-9]+ draw, wall ms: / { draw += $6; drawCpu += $9; nd++ }
      /^layer [0-9]+ stages, cpu ms: / { copy += $7; conv += $9; half += $11; pack += $13; zip += $15; ns++ }
      /^layers in flight: / { flight = $4 + 0 }
      END {
        if (wall > 0) printf "  %s/%s layer phase: %.1f s wall, CPU use %.0f %% of %d cores, %s layers in flight\n", name, variant, wall / 1000, 100 * cpu / (wall * cores), cores, flight
        if (ns > 0) printf "  per layer, ms: draw wall %.1f | CPU: draw %.1f copy %.1f convert %.1f halftone %.1f pack %.1f zip %.1f\n", draw / (nd ? nd : 1), drawCpu / (nd ? nd : 1), copy / ns, conv / ns, half / ns, pack / ns, zip / ns
      }' "$out/output.log" 2>/dev/null || true
    eval "w_$run=$aw c_$run=$ac"
    # The layer files of both builds, entry by entry (name, length, CRC):
    # a speed change leaves them byte-identical.
    if [ $run = before ]; then
      entries "$out" > "$scratch/entries-before"
    elif [ $run = profile ] && [ -n "${AMBRINE_BEFORE:-}" ]; then
      if entries "$out" | cmp -s - "$scratch/entries-before"; then
        echo "  layer files of both builds identical: $(find "$out" -maxdepth 1 -name 'cm-*.zip' | wc -l) archives," \
          "$(wc -l < "$scratch/entries-before") entries (name, length, CRC)"
      else
        echo "  LAYER FILES DIFFER between the two builds"
      fi
    fi
    # The bare layers stay for the comparison with PrusaSlicer's.
    [ $run = bare ] || rm -rf "$out"
  done

  sl1="$scratch/prusa-$n.sl1"
  read -r pw pc pm prc < <(timed "$scratch/prusa-$n.log" prusa-slicer --export-sla --printer-technology SLA \
    --datadir "$scratch/prusa-data" --load "$ini" \
    --center "$(echo "$sizeX / 2" | bc -l),$(echo "$sizeY / 2" | bc -l)" -o "$sl1" "$stl")
  players=$(unzip -l "$sl1" 2>/dev/null | grep -c '\.png$' || true)
  pngs="$scratch/prusa-$n-layers"
  mkdir -p "$pngs"
  unzip -q -o "$sl1" '*.png' -x 'thumbnail/*' -d "$pngs" 2>/dev/null || true
  rm -f "$sl1"

  printf '%-10s %-16s %9s %9s %9s %7s\n' "${rows[@]}" "$faces" PrusaSlicer "$pw" "$pc" "$pm" "$players"
  [ "$prc" = 0 ] || echo "  PrusaSlicer failed (exit $prc): $(tail -3 "$scratch/prusa-$n.log")"
  echo "  wall-time ratio Ambrine / PrusaSlicer (goals: profile <= 1.5, bare <= 1.0): profile" \
    "$(echo "scale=2; $w_profile / $pw" | bc -l), bare $(echo "scale=2; $w_bare / $pw" | bc -l)"
  echo "  CPU-time ratio Ambrine / PrusaSlicer: profile $(echo "scale=2; $c_profile / $pc" | bc -l)," \
    "bare $(echo "scale=2; $c_bare / $pc" | bc -l)${AMBRINE_BEFORE:+, before (profile) $(echo "scale=2; ${c_before:-0} / $pc" | bc -l)}"
  echo "  layer by layer, Ambrine/bare against PrusaSlicer (solid area, tolerance $tolerance % of the larger):"
  "$scratch/layer_agreement" "$scratch/ambrine-bare-$n" "$pngs" "$(echo "$sizeX / $pixelX" | bc -l)" \
    "$(echo "$sizeY / $pixelY" | bc -l)" "$(key color nozzleCnt)" "$(key color passCntY)" "$tolerance" \
    "${LAYER_EVERY:-50}" ||
    echo "  layer comparison failed"
  rm -rf "$stl" "$pngs" "$scratch/ambrine-bare-$n"
done
