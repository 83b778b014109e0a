#!/usr/bin/env bash
# Installs the Debian packages the tree needs. Quiet and quick when everything
# is already present.
#   tools/install-deps.sh          what building and running the programs need
#   tools/install-deps.sh --tests  that, plus what the tests add
# Benchmarks that compare with other programs install those peers themselves.
set -euo pipefail

build_packages=(
  # toolchain (ccache is used where installed, but not brought: a new
  # machine's first build only pays for it, 5.8 % more processor time)
  build-essential cmake ninja-build pkg-config git
  # logging, formatting, JSON
  libspdlog-dev libfmt-dev nlohmann-json3-dev
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  # the recommendation page: Qt WebEngine and the web channel (qwebchannel.js)
  qtwebengine5-dev libqt5webchannel5-dev
  # Qt's own catalogues for its standard dialogs, shipped with the program's
  qttranslations5-l10n
  # OpenGL (Mesa) and the GLU tessellator
  libgl1-mesa-dri libglu1-mesa-dev
  # Boost (property_tree, bimap, lexical_cast, string algorithms, geometry)
  libboost-dev
  # the printer simulator's upload hash (OpenSSL's SHA-256)
  libssl-dev
  # compression, zip archives
  zlib1g-dev libminizip-dev libzip-dev libdeflate-dev
  # polygons, colour, images
  libpolyclipping-dev liblcms2-dev libtiff-dev libstb-dev
  # the estimate report spreadsheet
  libxlsxwriter-dev
  # ICC profiles the programs ship (sRGB; Ghostscript default CMYK)
  icc-profiles-free libgs-common
  # parallel loops
  libtbb-dev
  # model files: STEP (OpenCASCADE), scene formats (Assimp), 3MF
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-modeling-data-dev libocct-ocaf-dev libocct-foundation-dev
  libassimp-dev lib3mf-dev
  # exact geometry (Booleans, predicates, triangulation); level sets
  libcgal-dev libopenvdb-dev
  # OpenVDB's CMake module asks for Boost.Iostreams
  libboost-iostreams-dev
  # the repair library's own mesh files: glTF, OBJ, 3MF manifests
  libtinygltf-dev libtinyobjloader-dev libtinyxml2-dev
  # fonts the program ships and draws 3D text with
  fonts-dejavu-core fonts-noto-cjk
  # opening the quick-start document and the log folder
  xdg-utils
  # the main job without a display: Xvfb, a screenshot, keys sent to the window
  xvfb xauth x11-apps xdotool imagemagick
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # GUI and OpenGL tests run under Xvfb
  xvfb xauth mesa-utils
  # archive oracles; scripts
  zip unzip python3
  # reads back the estimate report spreadsheets
  python3-openpyxl
  # reads back the shipped quick-start guide (pdfinfo, pdftotext)
  poppler-utils
  # printer discovery tests make their own network namespaces with ip
  iproute2
  # transicc checks the print-effect colours
  liblcms2-utils
  # the colour halftoning benchmark compares with ImageMagick
  imagemagick
  # sample models and the assimp oracle
  assimp-utils assimp-testmodels
  # mesh oracles: admesh's check, vdb_print for written grids
  admesh libopenvdb-tools
  # the test programs link with mold (a fraction of GNU ld's time), and
  # patchelf lists their largest libraries first (tools/order-needed.sh)
  mold patchelf
  # fuzz targets are built with clang and its runtime; the engine's OpenMP
  # under clang is LLVM's (gcc's libgomp comes with build-essential)
  clang libclang-rt-14-dev libomp-14-dev
  # a test still running near its limit has its stacks printed (tools/own-screen.sh)
  gdb
)

packages=("${build_packages[@]}")
if [ "${1:-}" = "--tests" ]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing ${#missing[@]} Debian packages and what they need (a few minutes on a new machine):"
echo "  ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# On a CI machine, which is thrown away after the run, dpkg skips its fsync
# after every file it unpacks: a quarter off the package stage there (356-374 ->
# 254-285 s, two pairs side by side on fresh machines). A user's machine keeps the safe
# default, as a crash in the middle of an install could leave broken files.
dpkg_opts=()
if [ "${CI:-}" = true ]; then dpkg_opts=(-o Dpkg::Options::=--force-unsafe-io); fi
# One line per package, so a long install shows that it moves.
$SUDO apt-get install -y --no-install-recommends -o Dpkg::Progress-Fancy=0 "${dpkg_opts[@]}" "${missing[@]}" \
  | grep --line-buffered -E '^(Setting up|E:)' || true
# The filter hides apt's own exit status: check the result instead.
for p in "${missing[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "install-deps: package $p could not be installed" >&2
    exit 1
  fi
done
