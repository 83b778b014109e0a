#!/usr/bin/env python3
"""Writes the program's standard models (our own, CC0) into the given folder:
cube.stl, sphere.stl, perfume_bottle.3mf (coloured parts) and color_tower.glb
(a cone with vertex colours)."""
import json
import math
import struct
import sys
import zipfile
from pathlib import Path


def write_stl(path, triangles):
    with open(path, "wb") as f:
        f.write(b"Tessaro standard model".ljust(80, b"\0"))
        f.write(struct.pack("<I", len(triangles)))
        for a, b, c in triangles:
            u = [b[i] - a[i] for i in range(3)]
            v = [c[i] - a[i] for i in range(3)]
            n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
            length = math.sqrt(sum(x * x for x in n)) or 1.0
            f.write(struct.pack("<3f", *[x / length for x in n]))
            for p in (a, b, c):
                f.write(struct.pack("<3f", *p))
            f.write(b"\0\0")


def box(size):
    s = size
    v = [(0, 0, 0), (s, 0, 0), (s, s, 0), (0, s, 0), (0, 0, s), (s, 0, s), (s, s, s), (0, s, s)]
    faces = [(0, 2, 1), (0, 3, 2), (4, 5, 6), (4, 6, 7), (0, 1, 5), (0, 5, 4),
             (1, 2, 6), (1, 6, 5), (2, 3, 7), (2, 7, 6), (3, 0, 4), (3, 4, 7)]
    return v, faces


def lathe(profile, segments, z0=0.0):
    """A closed solid of revolution from (radius, z) points, bottom to top."""
    verts, faces = [], []
    verts.append((0.0, 0.0, profile[0][1]))
    for r, z in profile:
        for k in range(segments):
            t = 2 * math.pi * k / segments
            verts.append((r * math.cos(t), r * math.sin(t), z))
    verts.append((0.0, 0.0, profile[-1][1]))
    top = len(verts) - 1
    ring = lambda i, k: 1 + i * segments + (k % segments)
    for k in range(segments):
        faces.append((0, ring(0, k + 1), ring(0, k)))
    for i in range(len(profile) - 1):
        for k in range(segments):
            a, b = ring(i, k), ring(i, k + 1)
            c, d = ring(i + 1, k + 1), ring(i + 1, k)
            faces.append((a, b, c))
            faces.append((a, c, d))
    last = len(profile) - 1
    for k in range(segments):
        faces.append((top, ring(last, k), ring(last, k + 1)))
    return verts, faces


def sphere_profile(radius, rings):
    pts = []
    for i in range(1, rings):
        phi = math.pi * i / rings
        pts.append((radius * math.sin(phi), radius - radius * math.cos(phi)))
    return pts


def tri_list(verts, faces):
    return [(verts[a], verts[b], verts[c]) for a, b, c in faces]


def write_3mf(path, parts):
    """parts: list of (name, verts, faces, '#RRGGBB')."""
    model = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<model unit="millimeter" xml:lang="en-US" '
             'xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02" '
             'xmlns:m="http://schemas.microsoft.com/3dmanufacturing/material/2015/02">',
             '<metadata name="Title">Perfume Bottle</metadata>',
             '<metadata name="Copyright">CC0 1.0</metadata>',
             '<resources>', '<m:colorgroup id="1">']
    for _, _, _, colour in parts:
        model.append('<m:color color="%sFF"/>' % colour)
    model.append('</m:colorgroup>')
    for i, (name, verts, faces, _) in enumerate(parts):
        model.append('<object id="%d" name="%s" type="model" pid="1" pindex="%d"><mesh><vertices>' % (i + 2, name, i))
        model += ['<vertex x="%.4f" y="%.4f" z="%.4f"/>' % v for v in verts]
        model.append('</vertices><triangles>')
        model += ['<triangle v1="%d" v2="%d" v3="%d"/>' % f for f in faces]
        model.append('</triangles></mesh></object>')
    model.append('</resources><build>')
    for i in range(len(parts)):
        model.append('<item objectid="%d"/>' % (i + 2))
    model.append('</build></model>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Target="/3D/3dmodel.model" Id="rel0" '
                   'Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/></Relationships>')
        z.writestr("3D/3dmodel.model", "\n".join(model))


def write_glb(path, verts, faces, colours):
    pos = b"".join(struct.pack("<3f", *v) for v in verts)
    col = b"".join(struct.pack("<4f", *c) for c in colours)
    idx = b"".join(struct.pack("<3I", *f) for f in faces)
    blob = pos + col + idx
    while len(blob) % 4:
        blob += b"\0"
    mins = [min(v[i] for v in verts) for i in range(3)]
    maxs = [max(v[i] for v in verts) for i in range(3)]
    doc = {
        "asset": {"version": "2.0", "generator": "Tessaro standard models", "copyright": "CC0 1.0"},
        "scene": 0, "scenes": [{"nodes": [0]}],
        # glTF is Y-up: turn the Z-up tower upright.
        "nodes": [{"mesh": 0, "name": "Palette Cone", "rotation": [-0.7071068, 0, 0, 0.7071068]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0, "roughnessFactor": 1}}],
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": len(pos), "target": 34962},
            {"buffer": 0, "byteOffset": len(pos), "byteLength": len(col), "target": 34962},
            {"buffer": 0, "byteOffset": len(pos) + len(col), "byteLength": len(idx), "target": 34963},
        ],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": len(verts), "type": "VEC3", "min": mins, "max": maxs},
            {"bufferView": 1, "componentType": 5126, "count": len(verts), "type": "VEC4"},
            {"bufferView": 2, "componentType": 5125, "count": len(faces) * 3, "type": "SCALAR"},
        ],
    }
    js = json.dumps(doc, separators=(",", ":")).encode()
    while len(js) % 4:
        js += b" "
    with open(path, "wb") as f:
        total = 12 + 8 + len(js) + 8 + len(blob)
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + blob)


def hsv(h):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    q, t = 1 - f, f
    return [(1, t, 0), (q, 1, 0), (0, 1, t), (0, q, 1), (t, 0, 1), (1, 0, q)][i]


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    v, f = box(20.0)
    write_stl(out / "cube.stl", tri_list(v, f))
    v, f = lathe(sphere_profile(15.0, 24), 48)
    write_stl(out / "sphere.stl", tri_list(v, f))

    body = [(14, 0), (16, 2), (17, 10), (17, 34), (15, 40), (10, 44), (6, 46)]
    neck = [(5, 46), (5, 52)]
    cap = [(7, 52), (8, 54), (8, 66), (6, 68)]
    parts = []
    for name, prof, colour in (("Body", body, "#8E44AD"), ("Neck", neck, "#D4AF37"), ("Cap", cap, "#1F1F1F")):
        pv, pf = lathe(prof, 48)
        parts.append((name, pv, pf, colour))
    write_3mf(out / "perfume_bottle.3mf", parts)

    prof = [(20 * (1 - i / 12) + 0.5, 40 * i / 12) for i in range(13)]
    tv, tf = lathe(prof, 36)
    colours = [(*hsv((v[2] / 40.0) * 0.85), 1.0) for v in tv]
    write_glb(out / "color_tower.glb", tv, tf, colours)


if __name__ == "__main__":
    main(sys.argv[1])
