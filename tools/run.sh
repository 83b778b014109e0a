#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job on a
# shipped example: the slicing engine turns the example model into layer
# files with the shipped profile and colour resources.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_BUILD_DIR:-$here/build}
bash "$here/tools/install-deps.sh" --tests
bash "$here/tools/build.sh" "$build"
res="$build/Resources"
out="$build/example-output"
rm -rf "$out"
mkdir -p "$out"
"$build/bin/Ambrine" -C "$res/engine/ambrine.cfg" -M "file:$res/example/frustum.stl" -O "$out" \
  --rgb "$res/engine/rgb.icm" --cmyk "$res/engine/cmyk.icc" \
  --table "$res/engine/toneTable.txt" --colorbin "$res/engine/rgb_cmyk.bin"
layers=$(find "$out" -maxdepth 1 -name 'cm-*.zip' | wc -l)
echo "Ambrine wrote $layers layer archives (cm-N.zip) with config and output.log to $out"
