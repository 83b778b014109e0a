#!/usr/bin/env bash
# Where a workspace benchmark's time goes: records the run with perf and sums
# each function's own time into the stages the goals name, then lists the
# largest functions, so a figure that misses its goal comes with what
# stands in its way.
# Usage: bench/profile_stages.sh booleans [union|intersection|difference] [cores]
#        bench/profile_stages.sh project [triangles] [cores]
# The bench programs come from build-bench/ (bench/run_all.sh), or from
# TES_BENCH_DIR. Cores default to 10,11.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${TES_BENCH_DIR:-$here/build-bench/bench}
command -v perf >/dev/null || { echo "perf is not installed (linux-perf)"; exit 1; }
preset=${1:?usage: see the head of this script}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
case "$preset" in
  booleans)
    op=${2:-intersection}; cores=${3:-10,11}
    run=("$bin/meshops_bench" --booleans 5 ours "$op")
    # First match wins: CGAL's box search and the sorts it runs, the rest of
    # CGAL's corefinement, our glue around it (operands, checks, read-back),
    # the conversion to the drawn mesh, the kernel and the allocator.
    stages=(
      "box intersection and its sorting (CGAL, one thread)|Box_intersection_d"
      "operand build and join, closed-solid checks, read-back (ours)|meshkernel::"
      "result conversion with normals (ours)|graph::"
      "rest of the corefinement (CGAL)|CGAL::|Polygon_mesh_processing"
      "kernel: page faults and fresh pages|^\\[k\\]"
      "allocator|malloc|free|_int_|operator new|operator delete|cfree"
    ) ;;
  project)
    triangles=${2:-5000000}; cores=${3:-10,11}
    run=("$bin/project_bench" "$triangles" 4)
    stages=(
      "level plane: side pairing|pairOppositeSides|PlaneSide|pairSides"
      "level plane: face normals and areas|largeTrianglePlanes|generateNormal|areaOf"
      "level plane: region growing and planes|collectPlanes|growRegion|regionPlane|supportsAll|MeshLevelHEM"
      "vertex normals and box|generateVertexNormal|updateBoundingBox"
      "kernel: fresh pages and page faults|^\\[k\\].*(clear_page|page_fault|_page|folio|mm_fault|memcg|lruvec|mas_walk|vma|alloc_|pages)"
      "kernel: the rest (file reading, copies, locks)|^\\[k\\]"
      "building the test scene and the check (outside the open)|^\\[[.]\\] main$|sincos|RgbaConvert|cms|QImage|memcmp"
      "array reading and checks (ours)|graph::|ByteReader|finiteFloats|memmove|memcpy|memset"
    ) ;;
  *) echo "unknown preset: $preset"; exit 2 ;;
esac
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg); cores $cores"
taskset -c "$cores" perf record -q -F 1999 -o "$scratch/perf.data" -- "${run[@]}" | sed 's/^/  /'
perf report -q -i "$scratch/perf.data" --no-children --sort symbol --stdio 2>/dev/null |
  sed -n 's/^ *\([0-9.]*\)% *\(\[[.k]\]\) *\(.*\)$/\1\t\2 \3/p' |
  sed 's/\([[:space:]]\+-\)*[[:space:]]*$//' > "$scratch/symbols"
printf '%s\n' "${stages[@]}" > "$scratch/stages"
echo "own time by stage (share of all samples):"
awk -F'\t' '
  NR == FNR { n = index($0, "|"); name[++count] = substr($0, 1, n - 1); pattern[count] = substr($0, n + 1); next }
  {
    share = $1 + 0; matched = 0
    for (k = 1; k <= count && !matched; ++k)
      if ($2 ~ pattern[k]) { sum[k] += share; matched = 1 }
    if (!matched) other += share
  }
  END {
    for (k = 1; k <= count; ++k) printf "  %6.1f %%  %s\n", sum[k], name[k]
    printf "  %6.1f %%  other\n", other
  }' "$scratch/stages" "$scratch/symbols"
echo "largest functions:"
head -12 "$scratch/symbols" | awk -F'\t' '{ printf "  %6.2f %%  %s\n", $1, substr($2, 1, 150) }'
