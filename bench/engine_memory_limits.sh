#!/usr/bin/env bash
# The engine under memory limits: a job of many small vertex-coloured spheres
# (colour points made while the layers are drawn), a textured full-tray plate
# and a dense STL, all centred on the raster, each in v1 or v2 memory control
# groups of 256 MiB .. 3 GiB and under address-space limits of 1 .. 3 GiB, on
# two cores each. Prints per run: outcome (done / BAD_ALLOC / killed / other),
# the plan (layers x threads), the peak, and the half-written archives left.
#
#   bench/engine_memory_limits.sh [build-dir] [parallel-runs]
#
# Needs root (or a delegated group) to make memory groups; runs under
# ulimit -v only otherwise. AMBRINE=<path> runs another engine build,
# MAKE_JOBS=<path> another job writer.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
parallel=${2:-6}
engine=${AMBRINE:-$build/bin/Ambrine}
res=$build/Resources
work=$(mktemp -d "${TMPDIR:-/tmp}/engine-memory-limits.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs_bin=${MAKE_JOBS:-$build/bench/make_engine_memory_jobs}
if [ ! -x "$jobs_bin" ]; then
  echo "build the job writer first: tools/build.sh $build -DTES_BUILD_BENCH=ON -- make_engine_memory_jobs" >&2
  exit 1
fi
"$jobs_bin" "$res/engine/ambrine.cfg" "$work" || exit 1
resources=(--rgb "$res/engine/rgb.icm" --cmyk "$res/engine/cmyk.icc" --table "$res/engine/toneTable.txt"
           --colorbin "$res/engine/rgb_cmyk.bin")

# The memory controller: v1's own hierarchy or v2's unified one.
group_root=
own=$(grep -E '^[0-9]+:([^:]*,)?memory(,[^:]*)?:' /proc/self/cgroup | cut -d: -f3-)
if [ -n "$own" ] && [ -w "/sys/fs/cgroup/memory$own" ]; then
  group_root=/sys/fs/cgroup/memory${own%/}; v=1
else
  own=$(grep '^0::' /proc/self/cgroup | cut -d: -f3-)
  if [ -n "$own" ] && [ -w "/sys/fs/cgroup$own" ] && grep -qw memory "/sys/fs/cgroup$own/cgroup.controllers" 2>/dev/null; then
    group_root=/sys/fs/cgroup${own%/}; v=2
  fi
fi

cores=($(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | while IFS=- read a b; do seq "$a" "${b:-$a}"; done))

# run <slot> <job> <kind: group|ulimit> <MiB>: one line of the table.
run() {
  local slot=$1 job=$2 kind=$3 mib=$4
  local out=$work/out-$slot-$job-$kind-$mib
  mkdir -p "$out"
  local pin=${cores[$((2 * slot % ${#cores[@]}))]},${cores[$((2 * slot % ${#cores[@]} + 1))]}
  local args
  case $job in
    dense) args=(-C "$res/engine/ambrine.cfg" -M "file:$work/dense.stl") ;;
    *) args=(-X "$work/$job.prx") ;;
  esac
  local group=$group_root/engine-memory-limits-$$-$slot-$job-$kind-$mib
  [ -n "$group_root" ] && mkdir "$group"
  if [ "$kind" = group ]; then
    if [ "$v" = 1 ]; then
      echo $((mib << 20)) > "$group/memory.limit_in_bytes"
      [ -e "$group/memory.memsw.limit_in_bytes" ] && echo $((mib << 20)) > "$group/memory.memsw.limit_in_bytes"
    else
      echo $((mib << 20)) > "$group/memory.max"
      echo 0 > "$group/memory.swap.max" 2>/dev/null
    fi
  fi
  local limit=""
  [ "$kind" = ulimit ] && limit="ulimit -v $((mib << 10)) &&"
  local status
  /bin/bash -c "${group_root:+echo \$\$ > '$group/cgroup.procs' &&} $limit exec taskset -c $pin \"\$0\" \"\$@\"" \
    "$engine" "${args[@]}" -O "$out" "${resources[@]}" > "$out/stdout" 2>&1
  status=$?
  local peak="-" kills=0
  if [ -n "$group_root" ]; then
    if [ "$v" = 1 ]; then
      peak=$(( $(cat "$group/memory.max_usage_in_bytes") >> 20 ))
      kills=$(awk '/^oom_kill /{print $2}' "$group/memory.oom_control")
    else
      peak=$(( $(cat "$group/memory.peak" 2>/dev/null || echo 0) >> 20 ))
      kills=$(awk '/^oom_kill /{print $2}' "$group/memory.events")
    fi
    rmdir "$group"
  fi
  local outcome=other
  if [ $status -eq 0 ]; then outcome=done
  elif [ "${kills:-0}" != 0 ] || { [ $status -gt 128 ] && [ $status -lt 255 ]; }; then outcome="killed($status)"
  elif grep -q '^ambrine_error: BAD_ALLOC' "$out/stdout"; then outcome=BAD_ALLOC
  fi
  local plan
  plan=$(sed -n 's/^layers in flight: \([0-9]*\), threads each: \([0-9]*\)$/\1x\2/p' "$out/output.log" 2>/dev/null | head -1)
  local parts archives need
  parts=$(find "$out" -name '*.part' | wc -l)
  archives=$(find "$out" -name 'cm-*.zip' | wc -l)
  need=$(grep -m1 '^not enough memory' "$out/stdout" | cut -c1-90)
  printf '%-8s %-7s %6s MiB  %-10s %-5s %6s MiB %5s %6s  %s\n' "$job" "$kind" "$mib" "$outcome" "${plan:--}" \
    "$peak" "$parts" "$archives" "$need"
  if [ -n "${KEEP:-}" ]; then # KEEP=<folder> keeps each run's console and log
    cp "$out/stdout" "$KEEP/$job-$kind-$mib.out"; cp "$out/output.log" "$KEEP/$job-$kind-$mib.log" 2>/dev/null
  fi
  rm -rf "$out"
}

# CASES="job:kind:MiB ..." (e.g. "spheres:group:1024 dense:ulimit:2048")
# runs only those.
cases=()
for c in ${CASES:-}; do cases+=("${c//:/ }"); done
[ ${#cases[@]} -gt 0 ] || for job in spheres plate dense; do
  cases+=("$job unlimited 0")
  if [ -n "$group_root" ]; then
    for mib in 256 512 1024 1536 2048 3072; do cases+=("$job group $mib"); done
  fi
  for mib in 1024 1536 2048 3072; do cases+=("$job ulimit $mib"); done
done
printf '%-8s %-7s %10s  %-10s %-5s %10s %5s %6s  %s\n' job limit size outcome plan peak .part zips "need line"
slots=$(( ${#cores[@]} / 2 ))
[ "$parallel" -lt "$slots" ] && slots=$parallel
[ "$slots" -lt 1 ] && slots=1
# A pool of slots, each two cores of its own: a run starts as soon as one
# is free.
pool=$work/slots
mkfifo "$pool"
exec 3<>"$pool"
for ((s = 0; s < slots; s++)); do echo $s >&3; done
for c in "${cases[@]}"; do
  read -r slot <&3
  set -- $c
  ( run "$slot" "$1" "$2" "$3"; echo "$slot" >&3 ) &
done
wait
