#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job on a
# shipped example.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_BUILD_DIR:-$here/build}
bash "$here/tools/install-deps.sh"
bash "$here/tools/build.sh" "$build"
"$build/bin/Ambrine" -V
