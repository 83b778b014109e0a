#!/usr/bin/env bash
# Installs what building and running need, builds only the slicing engine and
# the files it ships with, and runs it on a shipped example: the engine turns
# the example model into layer files with the shipped profile and colour
# resources. Tests and benchmarks are neither
# installed nor built here (tools/test.sh does that in build/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_RUN_BUILD_DIR:-$here/build-run}
jobs=${TES_JOBS:-$(nproc)}
bash "$here/tools/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTES_BUILD_TESTS=OFF -DTES_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs" --target Ambrine resources engine_color_resources
res="$build/Resources"
out="$build/example-output"
rm -rf "$out"
mkdir -p "$out"
"$build/bin/Ambrine" -C "$res/engine/ambrine.cfg" -M "file:$res/example/frustum.stl" -O "$out" \
  --rgb "$res/engine/rgb.icm" --cmyk "$res/engine/cmyk.icc" \
  --table "$res/engine/toneTable.txt" --colorbin "$res/engine/rgb_cmyk.bin"
layers=$(find "$out" -maxdepth 1 -name 'cm-*.zip' | wc -l)
echo "Ambrine wrote $layers layer archives (cm-N.zip) with config and output.log to $out"
