#!/usr/bin/env python3
"""Writes chess.raw: a pawn turned on a lathe, as three RAW objects."""
import math

SEGMENTS = 24

def lathe(profile):
    """Triangles of the surface swept by a (radius, height) profile around z."""
    tris = []
    for (r0, z0), (r1, z1) in zip(profile, profile[1:]):
        for s in range(SEGMENTS):
            a0 = 2 * math.pi * s / SEGMENTS
            a1 = 2 * math.pi * (s + 1) / SEGMENTS
            p = lambda r, z, a: (round(r * math.cos(a), 6), round(r * math.sin(a), 6), z)
            q00, q01 = p(r0, z0, a0), p(r0, z0, a1)
            q10, q11 = p(r1, z1, a0), p(r1, z1, a1)
            if r0 > 0:
                tris.append((q00, q01, q11))
            if r1 > 0:
                tris.append((q00, q11, q10))
    return tris

def sphere(cz, radius, rings=10):
    return [(round(radius * math.sin(math.pi * i / rings), 6), round(cz - radius * math.cos(math.pi * i / rings), 6))
            for i in range(rings + 1)]

objects = [
    ("base", [(0, 0), (1.0, 0), (1.0, 0.15), (0.85, 0.25), (0.7, 0.3), (0, 0.3)]),
    ("stem", [(0, 0.3), (0.55, 0.3), (0.4, 0.6), (0.3, 1.1), (0.5, 1.2), (0.5, 1.25), (0, 1.25)]),
    ("head", [(r, z) for r, z in sphere(1.55, 0.35)]),
]

with open("chess.raw", "w", newline="\n") as out:
    for name, profile in objects:
        out.write(name + "\n")
        for tri in lathe(profile):
            out.write(" ".join("%g" % c for point in tri for c in point) + "\n")
