#!/usr/bin/env bash
# ThreadSanitizer run of the repair worker's component union and parallel
# sampling tests, against the release libHalvane of a build folder (the
# library and oneTBB are not instrumented; tools/tsan/tolvik.supp leaves out
# the reports whose racing frame is inside OpenVDB or oneTBB).
#   tools/tsan/tolvik-union.sh <build-dir>
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/tolvik-tsan.XXXXXX")
flags=(-std=c++20 -O1 -g -fsanitize=thread -fPIC -DOPENVDB_ABI_VERSION_NUMBER=10 -DOPENVDB_USE_DELAYED_LOADING
  "-DTES_TEST_DATA_DIR=\"$here/tests/data\"" -I"$here/tolvik/src" -I"$here/tolvik/tests" -I"$here/tool/Tolvik/include"
  -I"$here/halvane/include" -I"$here/include" -I"$here/meshkernel/include" $(pkg-config --cflags Qt5Core))
sources=(tolvik/src/MeshQuery.cpp tolvik/src/Projection.cpp tolvik/src/RepairTopology.cpp
  tolvik/src/ProjectionSurface.cpp tolvik/src/NearContacts.cpp tolvik/src/VisibleSamples.cpp tolvik/src/UnionParts.cpp
  tolvik/src/ComponentUnion.cpp tolvik/src/AppearanceSampling.cpp tolvik/src/ReversedFaces.cpp
  tool/Tolvik/src/RepairWire.cpp tool/Tolvik/src/MeshShells.cpp tolvik/tests/ComponentUnionTest.cpp
  tolvik/tests/AppearanceSamplingTest.cpp)
objects=()
for s in "${sources[@]}"; do
  o="$out/$(basename "$s").o"
  g++ "${flags[@]}" -c "$here/$s" -o "$o"
  objects+=("$o")
done
g++ -fsanitize=thread -o "$out/tsan_tests" "${objects[@]}" -L"$build/Frameworks" -Wl,-rpath,"$build/Frameworks" \
  -L"$build/lib" -lmeshkernel -llogging -lHalvane $(pkg-config --libs Qt5Core) -lopenvdb -ltbb -lImath-3_1 \
  -lgmp -lmpfr -lgtest -lgtest_main -lpthread
TSAN_OPTIONS="halt_on_error=0 suppressions=$here/tools/tsan/tolvik.supp" \
  "$out/tsan_tests" --gtest_filter='ComponentUnion.*:Parallel*:AppearanceSampling*' 2>&1 | tee "$out/tsan.log" | tail -3
echo "reports: $(grep -c 'WARNING: ThreadSanitizer' "$out/tsan.log" || true) (log $out/tsan.log)"
