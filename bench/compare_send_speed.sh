#!/usr/bin/env bash
# The printer upload figures of an earlier build beside this one, in one run:
# com_upload_bench (the link alone and with the simulator) and
# streaming_send_bench (a streamed 500-layer job beside one upload).
# Usage: bash bench/compare_send_speed.sh BEFORE_DIR [build-dir]
#   BEFORE_DIR holds the earlier build's two bench programs (bench/ of it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
before=${1:?usage: compare_send_speed.sh BEFORE_DIR [build-dir]}
build=${2:-$here/build}
cmake --build "$build" --target com_upload_bench streaming_send_bench Ambrine resources engine_color_resources >/dev/null
# Beside the current ones, so that both find the bundle's Resources/.
for b in com_upload_bench streaming_send_bench; do
  cp "$before/$b" "$build/bench/$b.before"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp"
figures() { grep -E '^(upload|plain|protocol|link|layers|streamed|one |ratio|processor|round|floor)' || true; }
for b in com_upload_bench streaming_send_bench; do
  for side in before after; do
    exe="$build/bench/$b"
    [ "$side" = before ] && exe="$exe.before"
    echo "== $b ($side)"
    HOME="$scratch/home" TMPDIR="$scratch/tmp" "$exe" 2>/dev/null | figures
  done
done
