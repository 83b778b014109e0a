#!/usr/bin/env python3
"""Runs two builds of the repair worker on the same meshes and compares what
they write, byte for byte: the repaired wire mesh and the stats lines of its
output (timings dropped).

Usage: compare-worker-outputs.py BEFORE_TOLVIK AFTER_TOLVIK WORKDIR STL...

Each STL is turned into a welded wire mesh, plus broken variants (repeated,
reversed and missing faces, a stray face, near-coincident vertices, an
unwelded soup, corner colours, two crossing copies), and every one runs through the mesh-only and default roads.
"""
import hashlib
import os
import re
import struct
import subprocess
import sys

MAGIC = 0x564D5231


def read_stl(path):
    data = open(path, 'rb').read()
    if len(data) >= 84:
        count = struct.unpack_from('<I', data, 80)[0]
        if 84 + 50 * count == len(data):
            tris = []
            for i in range(count):
                v = struct.unpack_from('<12f', data, 84 + 50 * i)
                tris.append((v[3:6], v[6:9], v[9:12]))
            return tris
    tris, cur = [], []
    for line in data.decode('latin-1').splitlines():
        parts = line.split()
        if parts and parts[0] == 'vertex':
            cur.append(tuple(struct.unpack('<3f', struct.pack('<3f', *map(float, parts[1:4])))))
            if len(cur) == 3:
                tris.append(tuple(cur))
                cur = []
    return tris


def weld(tris):
    index, positions, indices = {}, [], []
    for t in tris:
        for p in t:
            if p not in index:
                index[p] = len(positions)
                positions.append(p)
            indices.append(index[p])
    return positions, indices


def soup(tris):
    positions = [p for t in tris for p in t]
    return positions, list(range(len(positions)))


def write_vmr(path, positions, indices, colours=()):
    def array(fmt, values):
        return struct.pack('>q', len(values)) + struct.pack('<%d%s' % (len(values), fmt), *values)
    flat = [c for p in positions for c in p]
    with open(path, 'wb') as f:
        f.write(struct.pack('>i', MAGIC))
        f.write(array('f', flat))
        f.write(array('I', indices))
        f.write(struct.pack('>q', 0))  # uvs
        f.write(array('f', list(colours)))
        for _ in range(2):  # uniform colour, face materials
            f.write(struct.pack('>q', 0))
        f.write(struct.pack('>I', 0))


def variants(tris):
    n = len(tris)
    yield 'welded', weld(tris)
    broken = list(tris)
    broken += [tris[0], tris[n // 2]]                       # repeated faces
    broken.append((tris[n // 3][0], tris[n // 3][2], tris[n // 3][1]))  # a reversed copy
    broken = [t for i, t in enumerate(broken) if i % 97 != 5]  # holes
    far = max(abs(c) for t in tris for p in t for c in p) * 3 + 10
    broken.append(((far, 0, 0), (far + 1, 0, 0), (far, 1, 0)))  # stray face
    yield 'broken', weld(broken)
    positions, indices = weld(tris)
    # near-coincident copies of some vertices, for the short-edge collapse
    moved = {}
    for k in range(0, len(indices), 41):
        v = indices[k]
        if v not in moved:
            x, y, z = positions[v]
            moved[v] = len(positions)
            positions.append(struct.unpack('<3f', struct.pack('<3f', x + 1e-5, y, z)))
        if (k // 41) % 2:
            indices[k] = moved[v]
    yield 'near', (positions, indices)
    if n <= 20000:
        yield 'soup', soup(tris)
    # corner colours from the position, so that a rebuild samples them back
    positions, indices = weld(tris)
    lo = [min(p[a] for p in positions) for a in range(3)]
    hi = [max(p[a] for p in positions) for a in range(3)]
    colours = []
    for v in indices:
        colours += [(positions[v][a] - lo[a]) / ((hi[a] - lo[a]) or 1) for a in range(3)] + [1.0]
    yield 'coloured', (positions, indices, colours)
    # a shifted copy through it: the worker unites the two and samples the
    # colours back onto the union
    shift = 0.3 * ((hi[0] - lo[0]) or 1)
    count = len(positions)
    crossing = positions + [struct.unpack('<3f', struct.pack('<3f', p[0] + shift, p[1], p[2])) for p in positions]
    yield 'crossing', (crossing, indices + [v + count for v in indices], colours + colours)


def stats_lines(text):
    """The output without its clock readings. Progress lines are printed on
    a clock as well (every 250 ms at the same percent), so they are left out."""
    keep = []
    for line in text.splitlines():
        if line.startswith('REPAIR_PROGRESS '):
            continue
        line = re.sub(r'\b\w*_ms=[0-9.e+-]+', '', line)
        line = re.sub(r' in [0-9.]+ ?ms\b', '', line)
        line = re.sub(r'^(REPAIR_PHASE \S+) \d+', r'\1', line)
        keep.append(line)
    return '\n'.join(keep)


def run(worker, inp, out, road):
    if os.path.exists(out):
        os.remove(out)
    args = [worker, inp, out] + road
    r = subprocess.run(args, capture_output=True, text=True, timeout=600)
    digest = hashlib.sha256(open(out, 'rb').read()).hexdigest() if os.path.exists(out) else 'none'
    return r.returncode, digest, stats_lines(r.stdout)


def main():
    before, after, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    differ = 0
    for stl in sys.argv[4:]:
        tris = read_stl(stl)
        name = os.path.splitext(os.path.basename(stl))[0]
        for kind, mesh in variants(tris):
            inp = os.path.join(work, '%s-%s.vmr' % (name, kind))
            write_vmr(inp, *mesh)
            for road_name, road in (('mesh-only', ['--mesh-only']), ('default', [])):
                a = run(before, inp, inp + '.before.out', road)
                b = run(after, inp, inp + '.after.out', road)
                same = a == b
                differ += not same
                print('%-40s %-9s exit %d %s %s' % (name + '-' + kind, road_name, b[0], b[1][:16],
                                                      'same' if same else 'DIFFERENT'))
                if not same:
                    print('  before:', a[0], a[1][:16], '\n  after: ', b[0], b[1][:16])
                    if a[2] != b[2]:
                        for la, lb in zip(a[2].splitlines(), b[2].splitlines()):
                            if la != lb:
                                print('  - ' + la + '\n  + ' + lb)
    print('%d runs differ' % differ)
    return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main())
