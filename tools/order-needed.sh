#!/usr/bin/env bash
# Lists first, among a test program's needed libraries, the ones it loads that
# export the most symbols. The loader looks every symbol up through the
# libraries in load order, and the system's libraries bind all their symbols
# at start (OpenVDB and OpenCASCADE over 100,000 of them, most resolved to a
# library far down that order): a test program spent 60-85 % of its start-up
# in those lookups, and every test starts its program anew. A library moved
# ahead takes over the symbols it shares with those it passed: in these
# programs only copies of templates and inline functions (weak or unique
# symbols, the same code), never a library's own function or data, by a
# comparison of LD_DEBUG=bindings before and after.
# Only for test programs: the shipped programs keep the order their link gives.
# Usage: tools/order-needed.sh PROGRAM
set -euo pipefail
program=$1
# Exported symbols at which a library is worth moving: below it, the walk
# saved is smaller than the loader's work for one more list entry.
min_symbols=${TES_ORDER_MIN_SYMBOLS:-2000}

# Counts are kept per library beside the build (TES_ORDER_CACHE): every
# test program loads much the same hundred libraries.
cache=${TES_ORDER_CACHE:-}
exported() {
  local path=$1 key file count
  if [ -z "$cache" ]; then
    nm -D --defined-only "$path" 2>/dev/null | wc -l
    return
  fi
  key=$(stat -L -c '%d-%i-%Y-%s' "$path")
  file="$cache/${path##*/}.$key"
  if [ ! -s "$file" ]; then
    mkdir -p "$cache"
    count=$(nm -D --defined-only "$path" 2>/dev/null | wc -l)
    # Written whole, then renamed: programs linked side by side share it.
    echo "$count" > "$file.$$"
    mv -f "$file.$$" "$file"
  fi
  cat "$file"
}

# "soname => path (address)" for every library the program loads.
mapfile -t loaded < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $1 " " $3 }')
order=()
while read -r count soname; do
  [ "$count" -ge "$min_symbols" ] || break
  order+=("$soname")
done < <(for entry in "${loaded[@]}"; do
  soname=${entry%% *}
  path=${entry#* }
  # The loader itself always comes first; ordering it changes nothing.
  case "$soname" in ld-linux*) continue ;; esac
  echo "$(exported "$path") $soname"
done | sort -k1,1nr -k2,2)
[ "${#order[@]}" -gt 0 ] || exit 0

args=()
# Those already listed move: removed, then added in front.
mapfile -t listed < <(patchelf --print-needed "$program")
for soname in "${order[@]}"; do
  for have in "${listed[@]}"; do
    if [ "$have" = "$soname" ]; then
      args+=(--remove-needed "$soname")
      break
    fi
  done
done
# The edits go to a copy that replaces the program only once every one has
# succeeded and the copy still loads: a patchelf that fails or crashes midway
# leaves the program as the link made it.
copy="$program.order.$$"
trap 'rm -f "$copy"' EXIT
cp -p "$program" "$copy"
reorder() {
  if [ "${#args[@]}" -gt 0 ]; then
    patchelf "${args[@]}" "$copy" || return 1
  fi
  # patchelf puts an added library at the head of the list (several in one
  # call in name order), so one call each, the last added coming first.
  local i
  for ((i = ${#order[@]} - 1; i >= 0; i--)); do
    patchelf --add-needed "${order[i]}" "$copy" || return 1
  done
  ldd "$copy" > /dev/null
}
if reorder 2>/dev/null; then
  mv -f "$copy" "$program"
else
  echo "order-needed: $program keeps its library order (patchelf failed)" >&2
fi
