#!/usr/bin/env bash
# Mesh Booleans beside OpenSCAD's exact Nef polyhedra, in one run: the same
# two 100k-triangle spheres (written by meshops_bench), union and difference.
# Prints OpenSCAD's wall time, facet count and volume next to the figures of
# meshops_bench (ours and CGAL's bare corefinement).
#
# Usage: bash bench/compare_openscad.sh [build-dir]
#
# OpenSCAD is only the yardstick: it is installed here from Debian when
# missing and is never part of the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}

if ! command -v openscad >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends openscad >/dev/null
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${TES_JOBS:-$(nproc)}" --target meshops_bench >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tes-openscad.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
"$build/bench/meshops_bench" --write-stl "$scratch"
"$build/bench/meshops_bench"

# Facets and enclosed volume of an STL file (ASCII or binary).
measure() {
  python3 - "$1" <<'PY'
import struct, sys, re
data = open(sys.argv[1], 'rb').read()
tris = []
if data[:5] == b'solid' and b'facet' in data[:1000]:
    pts = [tuple(map(float, m)) for m in re.findall(rb'vertex\s+(\S+)\s+(\S+)\s+(\S+)', data)]
    tris = [pts[i:i + 3] for i in range(0, len(pts) - 2, 3)]
else:
    n = struct.unpack('<I', data[80:84])[0]
    for i in range(n):
        v = struct.unpack('<12f', data[84 + 50 * i:84 + 50 * i + 48])
        tris.append((v[3:6], v[6:9], v[9:12]))
vol = 0.0
for a, b, c in tris:
    vol += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0])
print("%d facets, volume %.3f" % (len(tris), vol / 6))
PY
}

for op in union difference; do
  printf '%s() { import("%s/a.stl"); import("%s/b.stl"); }\n' "$op" "$scratch" "$scratch" > "$scratch/$op.scad"
  start=$(date +%s.%N)
  openscad -o "$scratch/$op-out.stl" "$scratch/$op.scad" >/dev/null 2>&1
  end=$(date +%s.%N)
  printf '  openscad %-10s %.1f s, %s\n' "$op" "$(echo "$end - $start" | bc -l)" "$(measure "$scratch/$op-out.stl")"
done
