#!/usr/bin/env bash
# The program's main job: installs what building and running need, builds the
# GUI and the files it ships with, and opens the shipped example with it.
#
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) the window opens maximised
# with the example on the tray. Without a display (a server, a fresh machine)
# the same program runs under Xvfb: once the example is on the tray a
# screenshot of the whole window goes to build/example-screenshot.png, the
# program is closed with Ctrl+Q (not saving the project) and the script says
# where the picture is.
#
# The slicing engine's own example run is tools/run-engine-example.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TES_RUN_BUILD_DIR:-$here/build}
jobs=${TES_JOBS:-$(nproc)}
bash "$here/tools/install-deps.sh"
# Only the build packages are installed here, so a new folder is configured
# without the test and benchmark programs (GoogleTest, Google Benchmark).
# tools/test.sh later turns the tests on in the same folder and builds them
# beside what is already built; a folder it configured stays as it is.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTES_BUILD_TESTS=OFF -DTES_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs" --target Tessaro Ambrine resources
example="$build/Resources/example/sphere_logo.3mf"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/Tessaro" "$example"
fi

shot="$build/example-screenshot.png"
rm -f "$shot"
echo "No display: running Tessaro under Xvfb to take a screenshot of its window..."
bash "$here/tools/own-screen.sh" --no-stacks \
  bash "$here/tools/headless-window.sh" "$build/bin/Tessaro" "$example" "$shot"
echo "Screenshot of the main window with the example on the tray: $shot"
echo "On a desktop session (DISPLAY or WAYLAND_DISPLAY set) this command opens the window itself."
