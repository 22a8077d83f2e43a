#!/usr/bin/env python3
"""What a 3DS file says its faces look like, read from its bytes alone, for
checking what viewers see in our output against the source.

Prints one line per material that some object's face list (0x4130) names:
  material <name> colour <r> <g> <b> texture <0|1>
with the diffuse colour as the file gives it (0 to 1; the plain colour
chunks 0x0010/0x0011 before the gamma ones 0x0013/0x0012; "colour none" when
there is none) and texture 1 when the material names an image (0xA200/0xA300)
that lies in the file's folder (any letter case, "\\" as a folder separator,
the folders of the name dropped when they lead nowhere). Names keep only
printable ASCII, others become "_". Then "materials_defined N" (every material block), "faces_without_material N" and
"textures_missing N" (named images not found).
"""
import os
import struct
import sys


def chunks(data, begin, end):
    pos = begin
    while pos + 6 <= end:
        cid, length = struct.unpack_from("<HI", data, pos)
        if length < 6 or pos + length > end:
            return
        yield cid, pos + 6, pos + length
        pos += length


def cstring(data, pos, end):
    stop = data.find(b"\0", pos, end)
    if stop < 0:
        stop = end
    return data[pos:stop].decode("latin-1"), stop + 1


def ascii_name(name):
    return "".join(c if 0x20 <= ord(c) <= 0x7E else "_" for c in name)


def colour(data, begin, end):
    plain = gamma = None
    for cid, body, stop in chunks(data, begin, end):
        if cid == 0x0010 and stop - body >= 12 and plain is None:
            plain = struct.unpack_from("<3f", data, body)
        elif cid == 0x0011 and stop - body >= 3 and plain is None:
            plain = tuple(b / 255.0 for b in data[body:body + 3])
        elif cid == 0x0013 and stop - body >= 12 and gamma is None:
            gamma = struct.unpack_from("<3f", data, body)
        elif cid == 0x0012 and stop - body >= 3 and gamma is None:
            gamma = tuple(b / 255.0 for b in data[body:body + 3])
    return plain if plain is not None else gamma


def find_image(folder, named):
    parts = [p for p in named.replace("\\", "/").split("/") if p not in ("", ".", "..")]
    if parts and len(parts[0]) == 2 and parts[0][1] == ":":
        parts = parts[1:]
    for start in range(len(parts)):
        here = folder
        for part in parts[start:]:
            try:
                entries = os.listdir(here)
            except OSError:
                here = None
                break
            match = part if part in entries else next((e for e in entries if e.lower() == part.lower()), None)
            if match is None:
                here = None
                break
            here = os.path.join(here, match)
        if here and os.path.isfile(here):
            return here
    return None


def main():
    path = sys.argv[1]
    data = open(path, "rb").read()
    folder = os.path.dirname(path) or "."
    materials = {}
    used = []
    faces_without = 0
    missing = set()

    def walk_mesh(begin, end):
        nonlocal faces_without
        for cid, body, stop in chunks(data, begin, end):
            if cid != 0x4120 or stop - body < 2:
                continue
            (count,) = struct.unpack_from("<H", data, body)
            covered = set()
            pos = body + 2 + 8 * count
            for sub, sbody, sstop in chunks(data, min(pos, stop), stop):
                if sub == 0x4130:
                    name, after = cstring(data, sbody, sstop)
                    if after + 2 > sstop:
                        continue
                    (n,) = struct.unpack_from("<H", data, after)
                    faces = [struct.unpack_from("<H", data, after + 2 + 2 * i)[0]
                             for i in range(n) if after + 4 + 2 * i <= sstop]
                    if faces and name not in used:
                        used.append(name)
                    covered.update(f for f in faces if f < count)
            faces_without += count - len(covered)

    for top, tbody, tstop in chunks(data, 0, len(data)):
        if top != 0x4D4D:
            continue
        for cid, body, stop in chunks(data, tbody, tstop):
            if cid != 0x3D3D:
                continue
            for sub, sbody, sstop in chunks(data, body, stop):
                if sub == 0xAFFF:
                    m = {"name": None, "diffuse": None, "texture": None}
                    for c, b, s in chunks(data, sbody, sstop):
                        if c == 0xA000:
                            m["name"], _ = cstring(data, b, s)
                        elif c == 0xA020:
                            m["diffuse"] = colour(data, b, s)
                        elif c == 0xA200:
                            for cc, bb, ss in chunks(data, b, s):
                                if cc == 0xA300:
                                    m["texture"], _ = cstring(data, bb, ss)
                    if m["name"] is not None and m["name"] not in materials:
                        materials[m["name"]] = m
                elif sub == 0x4000:
                    _, after = cstring(data, sbody, sstop)
                    for c, b, s in chunks(data, after, sstop):
                        if c == 0x4100:
                            walk_mesh(b, s)
    for name in used:
        m = materials.get(name)
        if m is None:
            continue
        found = 0
        if m["texture"]:
            if find_image(folder, m["texture"]):
                found = 1
            else:
                missing.add(m["texture"])
        c = m["diffuse"]
        text = "none" if c is None else "%.6f %.6f %.6f" % c
        print("material %s\tcolour %s\ttexture %d" % (ascii_name(name), text, found))
    print("materials_defined %d" % len(materials))
    print("faces_without_material %d" % faces_without)
    print("textures_missing %d" % len(missing))


main()
