#!/usr/bin/env bash
# Checks that what one stage of the build configures against is on the
# machine, and names the Debian package that brings each missing piece.
#   tools/check-stage.sh build|tests|bench|fuzz ...
# The install script checks its own package list; this checks the tools and
# libraries themselves, so a piece the list forgot (a machine image that
# happened to have it) shows here, on a fresh machine, before a configure
# fails deep inside CMake.
set -uo pipefail

missing=()
need() { # kind what package
  local kind=$1 what=$2 package=$3 ok=0
  case $kind in
    cmd) command -v "$what" >/dev/null 2>&1 && ok=1 ;;
    pc) pkg-config --exists "$what" 2>/dev/null && ok=1 ;;
    file) compgen -G "$what" >/dev/null && ok=1 ;;
    # The tests run Debian's python, whatever python3 comes first on PATH.
    py) /usr/bin/python3 -c "import $what" >/dev/null 2>&1 && ok=1 ;;
    # A program built and linked with the given compiler and flags.
    cc) local compiler=${what%% *} flags=${what#* } dir
      dir=$(mktemp -d)
      printf '%s\n' "$probe_source" > "$dir/probe.cpp"
      # shellcheck disable=SC2086
      "$compiler" $flags "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 && ok=1
      rm -rf "$dir" ;;
  esac
  [ $ok -eq 1 ] || missing+=("$what (Debian package $package)")
}

stage_build() {
  need cmd cmake cmake
  need cmd ninja ninja-build
  need cmd g++ build-essential
  need cmd pkg-config pkg-config
  probe_source='#include <omp.h>
int main() { return omp_get_max_threads() > 0 ? 0 : 1; }'
  need cc "g++ -fopenmp" build-essential
  local pc
  for pc in minizip:libminizip-dev libdeflate:libdeflate-dev polyclipping:libpolyclipping-dev lcms2:liblcms2-dev \
    lib3MF:lib3mf-dev libzip:libzip-dev stb:libstb-dev xlsxwriter:libxlsxwriter-dev \
    glu:libglu1-mesa-dev zlib:zlib1g-dev libtiff-4:libtiff-dev openssl:libssl-dev tbb:libtbb-dev \
    tinyxml2:libtinyxml2-dev assimp:libassimp-dev fmt:libfmt-dev spdlog:libspdlog-dev \
    Qt5Core:qtbase5-dev Qt5Widgets:qtbase5-dev Qt5OpenGL:libqt5opengl5-dev Qt5Svg:libqt5svg5-dev \
    Qt5WebEngineWidgets:qtwebengine5-dev Qt5WebChannel:libqt5webchannel5-dev; do
    need pc "${pc%%:*}" "${pc#*:}"
  done
  need file "/usr/lib/*/cmake/CGAL/CGALConfig.cmake" libcgal-dev
  need file "/usr/lib/*/cmake/OpenVDB/FindOpenVDB.cmake" libopenvdb-dev
  need file "/usr/lib/*/cmake/TinyGLTF" libtinygltf-dev
  need file "/usr/lib/*/cmake/tinyobjloader" libtinyobjloader-dev
  need file "/usr/share/cmake/nlohmann_json" nlohmann-json3-dev
  need file "/usr/include/boost/iostreams" libboost-iostreams-dev
  need file "/usr/include/opencascade/STEPCAFControl_Reader.hxx" libocct-data-exchange-dev
  need cmd lrelease qttools5-dev-tools
}

stage_tests() {
  need pc gtest libgtest-dev
  need pc gmock libgmock-dev
  need cmd mold mold
  need cmd Xvfb xvfb
  need cmd xvfb-run xvfb
  need cmd xauth xauth
  need cmd glxinfo mesa-utils
  need cmd zip zip
  need cmd unzip unzip
  need cmd ip iproute2
  need cmd transicc liblcms2-utils
  need cmd convert imagemagick
  need cmd assimp assimp-utils
  need cmd admesh admesh
  need cmd vdb_print libopenvdb-tools
  need py openpyxl python3-openpyxl
  need file "/usr/share/assimp/models" assimp-testmodels
}

stage_bench() {
  need pc benchmark libbenchmark-dev
}

stage_fuzz() {
  need cmd clang clang
  need cmd clang++ clang
  # ambrine asks CMake for OpenMP: under clang that is LLVM's runtime and header.
  probe_source='#include <omp.h>
int main() { return omp_get_max_threads() > 0 ? 0 : 1; }'
  need cc "clang++ -fopenmp" libomp-14-dev
  probe_source='#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }'
  need cc "clang++ -fsanitize=fuzzer,address,undefined" libclang-rt-14-dev
}

for stage in "$@"; do
  case $stage in
    build | tests | bench | fuzz) "stage_$stage" ;;
    *) echo "check-stage: unknown stage $stage (build, tests, bench, fuzz)" >&2; exit 2 ;;
  esac
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-stage: missing for $*:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
