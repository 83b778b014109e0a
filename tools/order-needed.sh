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
# test program loads much the same hundred libraries. Read without a process
# per library, as those made up most of the step.
cache=${TES_ORDER_CACHE:-}
# "soname => path (address)" for every library the program loads; the loader
# itself always comes first, and ordering it changes nothing.
mapfile -t loaded < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// && $1 !~ /^ld-linux/ { print $1 " " $3 }')
paths=("${loaded[@]#* }")
keys=()
if [ -n "$cache" ] && [ "${#paths[@]}" -gt 0 ]; then
  mapfile -t keys < <(stat -L -c '%d-%i-%Y-%s' "${paths[@]}")
  [ "${#keys[@]}" -eq "${#paths[@]}" ] || cache=
fi
counted=()
for i in "${!loaded[@]}"; do
  path=${paths[i]}
  file=
  [ -z "$cache" ] || file="$cache/${path##*/}.${keys[i]}"
  if [ -n "$file" ] && [ -s "$file" ]; then
    read -r count < "$file"
  else
    count=$(nm -D --defined-only "$path" 2>/dev/null | wc -l)
    if [ -n "$file" ]; then
      mkdir -p "$cache"
      # Written whole, then renamed: programs linked side by side share it.
      echo "$count" > "$file.$$"
      mv -f "$file.$$" "$file"
    fi
  fi
  counted+=("$count ${loaded[i]%% *}")
done
order=()
while read -r count soname; do
  [ "$count" -ge "$min_symbols" ] || break
  order+=("$soname")
done < <(printf '%s\n' "${counted[@]}" | sort -k1,1nr -k2,2)
[ "${#order[@]}" -gt 0 ] || exit 0

# Libraries it loads but does not list are added in one patchelf call (which
# rewrites the whole program, and puts what it adds first in name order);
# then the list is put in count order in place, as only the entries' name
# offsets swap. Name order alone kept only half the start-up gain
# (callgrind, a GUI test program's start with no test: 609 M instructions
# in link order, 408 M in count order, 499 M in name order).
mapfile -t listed < <(patchelf --print-needed "$program")
missing=()
for soname in "${order[@]}"; do
  found=0
  for have in "${listed[@]}"; do
    [ "$have" = "$soname" ] && found=1 && break
  done
  [ $found -eq 1 ] || missing+=(--add-needed "$soname")
done
# The edits go to a copy that replaces the program only once both have
# succeeded and the copy still loads: a patchelf that fails or crashes midway
# leaves the program as the link made it.
copy="$program.order.$$"
trap 'rm -f "$copy"' EXIT
cp -p "$program" "$copy"
reorder() {
  if [ "${#missing[@]}" -gt 0 ]; then
    patchelf "${missing[@]}" "$copy" || return 1
  fi
  python3 - "$copy" "${order[@]}" <<'PY' || return 1
import struct, sys
path, first = sys.argv[1], sys.argv[2:]
with open(path, "r+b") as f:
    elf = f.read()
    if elf[:4] != b"\x7fELF" or elf[4] != 2 or elf[5] != 1:
        sys.exit("not a little-endian 64-bit ELF file")
    phoff, = struct.unpack_from("<Q", elf, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", elf, 0x36)
    loads, dynamic = [], None
    for i in range(phnum):
        ptype, _, offset, vaddr, _, filesz = struct.unpack_from("<IIQQQQ", elf, phoff + i * phentsize)
        if ptype == 1:
            loads.append((vaddr, filesz, offset))
        elif ptype == 2:
            dynamic = (offset, filesz)
    if dynamic is None:
        sys.exit("no dynamic section")
    entries, strtab = [], None
    for at in range(dynamic[0], dynamic[0] + dynamic[1], 16):
        tag, value = struct.unpack_from("<qQ", elf, at)
        if tag == 0:
            break
        if tag == 1:
            entries.append((at, value))
        elif tag == 5:
            strtab = next(value - v + o for v, size, o in loads if v <= value < v + size)
    def name(value):
        start = strtab + value
        return elf[start:elf.index(b"\0", start)].decode()
    names = {name(value): value for at, value in entries}
    if any(soname not in names for soname in first):
        sys.exit("a library to move is not listed")
    rest = [value for at, value in entries if name(value) not in first]
    for (at, _), value in zip(entries, [names[soname] for soname in first] + rest):
        f.seek(at + 8)
        f.write(struct.pack("<Q", value))
PY
  ldd "$copy" > /dev/null
}
if reorder 2>/dev/null; then
  mv -f "$copy" "$program"
else
  echo "order-needed: $program keeps its library order (reordering failed)" >&2
fi
