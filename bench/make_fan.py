#!/usr/bin/env python3
"""Writes the crowded-vertex models of bench/smooth_fan.sh.

  make_fan.py flat N out.raw      N triangles around one vertex, in a plane
  make_fan.py zigzag N out.raw    the same with the rim points alternately
                                  above and below the plane, so that
                                  neighbouring triangles' normals are about
                                  100 degrees apart (beyond the default 70)
  make_fan.py polygon N out.obj   one OBJ face of N corners on a circle,
                                  tilted out of every axis plane
"""
import math
import sys


def rim(n, radius):
    for i in range(n + 1):
        a = 2 * math.pi * i / n
        yield radius * math.cos(a), radius * math.sin(a)


def fan(kind, n, path):
    radius = 100.0
    step = radius * 2 * math.pi / n
    # Normals of neighbours (0, 2h, R d) and (0, -2h, R d): 2 atan(2h / R d) = 100 degrees.
    h = 0.5 * step * math.tan(math.radians(50)) if kind == "zigzag" else 0.0
    with open(path, "w") as out:
        out.write("fan\n")
        points = list(rim(n, radius))
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            z0 = h if i % 2 == 0 else -h
            out.write(f"0 0 0 {x0:.9f} {y0:.9f} {z0:.9f} {x1:.9f} {y1:.9f} {-z0:.9f}\n")


def polygon(n, path):
    # A plane through the origin with normal (1, 2, 3), so that no two
    # triangles of the clipped polygon need share their normal's bits.
    u = (2.0, -1.0, 0.0)
    v = (3.0, 6.0, -5.0)
    lu, lv = math.sqrt(sum(c * c for c in u)), math.sqrt(sum(c * c for c in v))
    with open(path, "w") as out:
        out.write("o polygon\n")
        for x, y in list(rim(n, 100.0))[:n]:
            p = [x * u[k] / lu + y * v[k] / lv for k in range(3)]
            out.write(f"v {p[0]:.9f} {p[1]:.9f} {p[2]:.9f}\n")
        out.write("f " + " ".join(str(i + 1) for i in range(n)) + "\n")


if __name__ == "__main__":
    kind, count, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if kind == "polygon":
        polygon(count, target)
    else:
        fan(kind, count, target)
