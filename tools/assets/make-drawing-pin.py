#!/usr/bin/env python3
"""Writes the drawing pin that the 3D view stands on a picked face
(drawingpin.stl, our own, CC0) into the given folder. The pin is modelled
along +Z with its point at the origin, as the scene places it: a needle
4 mm long, a grip and a round head, 10 mm in all."""
import importlib.util
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("standard_models", here / "make-standard-models.py")
standard = importlib.util.module_from_spec(spec)
spec.loader.exec_module(standard)

# (radius, z) in mm from the point up to the top of the head.
PROFILE = [
    (0.05, 0.0),   # the point
    (0.35, 0.8),
    (0.35, 4.0),   # needle
    (1.0, 4.0),
    (1.0, 4.6),    # collar
    (0.8, 5.0),
    (0.8, 7.2),    # grip
    (3.0, 7.6),
    (3.0, 8.8),    # head
    (2.6, 10.0),
]


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    verts, faces = standard.lathe(PROFILE, 24)
    standard.write_stl(out / "drawingpin.stl", standard.tri_list(verts, faces))


if __name__ == "__main__":
    main()
