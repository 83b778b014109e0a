#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Quiet and quick when everything is already present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth zip unzip python3
  # printer discovery tests make their own network namespaces with ip
  iproute2
  # print-effect colour: ICC profiles shipped in Resources/engine/iccprofile, transicc for its tests
  icc-profiles-free libgs-common liblcms2-utils
  # the colour halftoning benchmark compares with ImageMagick
  imagemagick
  # logging, formatting, JSON
  libspdlog-dev libfmt-dev nlohmann-json3-dev
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  # Qt's own catalogues for its standard dialogs, shipped with the program's
  qttranslations5-l10n
  # OpenGL under Xvfb (Mesa) and the GLU tessellator
  libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  # Boost (property_tree, bimap, lexical_cast, string algorithms, geometry)
  libboost-dev
  # compression, zip archives
  zlib1g-dev libminizip-dev
  # polygons, colour, images
  libpolyclipping-dev liblcms2-dev libtiff-dev libstb-dev
  # ICC profiles the engine ships (sRGB; Ghostscript default CMYK)
  icc-profiles-free libgs-common
  # parallel loops
  libtbb-dev
  # model files: STEP (OpenCASCADE), scene formats (Assimp), 3MF; sample models and fuzzing
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-modeling-data-dev libocct-ocaf-dev libocct-foundation-dev
  libassimp-dev assimp-utils assimp-testmodels lib3mf-dev libzip-dev
)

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
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
