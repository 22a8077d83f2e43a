"""Compares the normals of a Wavefront OBJ file with the winding of its faces.

Usage: obj_normals.py file.obj -> prints "triangles T normals C against A flat F
min_dot D": the corners (of faces split as fans) whose "vn" normal points
away from the face normal of the corner order by the right-hand rule, the
faces too thin to have one, and the smallest dot product of a corner's unit
normal with its face normal. Used on what assimp exports after reading our
files, so that it checks what assimp read.
"""
import math
import sys


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return None if length == 0 else [c / length for c in v]


def main():
    positions, normals = [], []
    triangles = corners = against = flat = 0
    min_dot = 1.0
    for line in open(sys.argv[1], encoding='latin-1'):
        words = line.split()
        if not words:
            continue
        if words[0] == 'v':
            positions.append([float(w) for w in words[1:4]])
        elif words[0] == 'vn':
            normals.append([float(w) for w in words[1:4]])
        elif words[0] == 'f':
            refs = []
            for word in words[1:]:
                parts = word.split('/')
                v = int(parts[0])
                n = int(parts[2]) if len(parts) > 2 and parts[2] else None
                refs.append((positions[v - 1 if v > 0 else v], normals[n - 1 if n > 0 else n] if n else None))
            for k in range(1, len(refs) - 1):
                tri = (refs[0], refs[k], refs[k + 1])
                triangles += 1
                a, b, c = (p for p, _ in tri)
                u = [b[i] - a[i] for i in range(3)]
                w = [c[i] - a[i] for i in range(3)]
                face = unit([u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]])
                if face is None:
                    flat += 1
                    continue
                for _, n in tri:
                    n = unit(n) if n else None
                    if n is None:
                        continue
                    dot = sum(n[i] * face[i] for i in range(3))
                    corners += 1
                    against += not dot > 0
                    min_dot = min(min_dot, dot)
    print(f'triangles {triangles} normals {corners} against {against} flat {flat} min_dot {min_dot}')


main()
