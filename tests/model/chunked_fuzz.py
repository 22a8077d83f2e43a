#!/usr/bin/env python3
"""Differential test: the real zorvex binary against chunked_model.py on
random and corrupted 3DS (/i1) and Imagine TDDD (/i2) files.

    chunked_fuzz.py [--binary PATH] [--cases N] [--seed S] [--keep DIR]
                    [--minimize] [--stop-after K] [--types 0,1,2]

Each case builds a random, well-formed file (several objects, lights and
cameras without meshes, mesh matrices, face-array sub-chunks, repeated and
degenerate faces, near-equal points, odd names), then often corrupts it
(truncation, byte flips, chunk lengths that overrun, wrap or are zero or
short, zero ids, huge counts, spliced chunks).  The binary and the model run
in the same scratch directory; every file left there, the standard output
after the title line, the standard error and the exit status must agree byte
for byte.  Exit status 0 when every case agreed.
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import chunked_model  # noqa: E402
import fuzz_compare as fc  # noqa: E402

DEFAULT_BINARY = os.path.join(HERE, "..", "..", "build", "zorvex")


# ---------------------------------------------------------------------------
# Chunk trees.  A node is (id, fixed body bytes, [children], kind) where kind
# tells the corrupter which kind of count the body starts with.
# ---------------------------------------------------------------------------


class Node:
    def __init__(self, cid, body=b"", children=None, kind=None):
        self.id = cid
        self.body = body
        self.children = children or []
        self.kind = kind


def serialize(node, fmt, marks, base=0):
    """Bytes of a node; marks gets (header offset, node) for every node."""
    parts = []
    off = base + (6 if fmt == "3ds" else 8)
    parts.append(node.body)
    off += len(node.body)
    marks.append((base, node))
    for ch in node.children:
        b = serialize(ch, fmt, marks, off)
        parts.append(b)
        off += len(b)
    body = b"".join(parts)
    if fmt == "3ds":
        return struct.pack("<HI", node.id, 6 + len(body)) + body
    head = struct.pack(">4sI", node.id, len(body))
    return head + body + (b"\0" if len(body) & 1 else b"")


# ---------------------------------------------------------------------------
# Geometry
# ---------------------------------------------------------------------------

SHAPES = [fc.cube, fc.tetra, fc.grid, fc.mobius, fc.fan, fc.random_tris, fc.odd_triangles,
          fc.cluster, fc.vertical, fc.lathe]


def shape(rng):
    tris = rng.choice(SHAPES)(rng)
    if rng.random() < 0.3:
        tris = fc.rotate(rng, tris)
    if rng.random() < 0.2:
        tris = fc.jitter(rng, tris)
    if len(tris) > 300:
        tris = tris[:300]
    return tris


def indexed(rng, tris, quant):
    """Points and index triples; equal points are shared (mostly), repeated."""
    points, faces, where = [], [], {}
    for tri in tris:
        f = []
        for p in tri:
            p = quant(p)
            if p in where and rng.random() < 0.9:
                f.append(where[p])
            else:
                where.setdefault(p, len(points))
                f.append(len(points))
                points.append(p)
        faces.append(f)
    r = rng.random()
    if r < 0.3 and faces:
        for _ in range(rng.randint(1, 4)):     # repeated faces, any rotation or winding
            f = list(rng.choice(faces))
            if rng.random() < 0.5:
                f.reverse()
            k = rng.randint(0, 2)
            faces.insert(rng.randint(0, len(faces)), f[k:] + f[:k])
    if rng.random() < 0.25 and points:
        for _ in range(rng.randint(1, 3)):     # degenerate faces
            a = rng.randrange(len(points))
            b = rng.randrange(len(points))
            faces.insert(rng.randint(0, len(faces)), [a, a, b])
    if rng.random() < 0.15 and points:
        for _ in range(rng.randint(1, 3)):     # out-of-range indices
            f = [rng.randrange(len(points)) for _ in range(3)]
            f[rng.randrange(3)] = len(points) + rng.randint(0, 5)
            faces.insert(rng.randint(0, len(faces)), f)
    if rng.random() < 0.2 and points:
        for _ in range(rng.randint(1, 3)):     # near-equal copies of points
            p = rng.choice(points)
            q = tuple(c + rng.choice([1e-7, -1e-7, 5e-7, 2e-6, 0.0]) for c in p)
            points.append(quant(q))
            faces.append([len(points) - 1, rng.randrange(len(points)), rng.randrange(len(points))])
    if rng.random() < 0.1 and points and rng.random() < 0.5:
        i = rng.randrange(len(points))         # a coordinate that is not finite
        p = list(points[i])
        p[rng.randrange(3)] = rng.choice([float("inf"), float("-inf"), float("nan")])
        points[i] = tuple(p)
    return points, faces


def f32(p):
    out = []
    for c in p:
        try:
            out.append(struct.unpack("<f", struct.pack("<f", c))[0])
        except OverflowError:
            out.append(math.copysign(float("inf"), c))
    return tuple(out)


def fixed(p):
    out = []
    for c in p:
        if not math.isfinite(c):
            c = 0.0
        v = int(round(c * 65536))
        out.append(max(-2 ** 31, min(2 ** 31 - 1, v)))
    return tuple(out)


def odd_name(rng, limit):
    r = rng.random()
    if r < 0.3:
        return rng.choice([b"Box01", b"Sphere", b"12", b"Car.body", b'"Box 01"', b"3D-Part", b"  x  ",
                           b"", b" ", b'""', b"a\tb", b"N", b"\xe9t\xe9", b"teapot", b"box", b"0"])
    n = rng.randint(0, limit)
    alpha = b'ab09 "_.-\t\r\n\x01\x7f\x80\xff' + bytes(range(0x41, 0x5b))
    return bytes(rng.choice(alpha) for _ in range(n))


# ---------------------------------------------------------------------------
# 3DS files
# ---------------------------------------------------------------------------


def mesh_3ds(rng):
    points, faces = indexed(rng, shape(rng), f32)
    kids = []
    pa = Node(0x4110, struct.pack("<H", len(points) & 0xFFFF) +
              b"".join(struct.pack("<fff", *p) for p in points), kind="pts")
    fbody = struct.pack("<H", len(faces)) + b"".join(
        struct.pack("<HHHH", f[0] & 0xFFFF, f[1] & 0xFFFF, f[2] & 0xFFFF, rng.randrange(8)) for f in faces)
    fsub = []
    if rng.random() < 0.4:
        fsub.append(Node(0x4130, b"MAT\0" + struct.pack("<H", 1) + struct.pack("<H", 0)))
    if rng.random() < 0.3:
        fsub.append(Node(0x4150, b"".join(struct.pack("<I", 1) for _ in faces)))
    fa = Node(0x4120, fbody, fsub, kind="faces")
    mm = Node(0x4160, b"".join(struct.pack("<f", rng.choice([0.0, 1.0, 2.5, -3.0])) for _ in range(12)))
    r = rng.random()
    if r < 0.05:
        kids = [fa]                       # faces without points
    elif r < 0.1:
        kids = [pa, mm]                   # points without faces
    else:
        kids = [pa, fa, mm] if rng.random() < 0.5 else [pa, mm, fa]
        if rng.random() < 0.2:
            kids.insert(1, Node(0x4111, b"\0\0" * len(points)))
        if rng.random() < 0.1:
            kids.insert(rng.randint(0, len(kids)), Node(0x4140, struct.pack("<H", 0)))
        if rng.random() < 0.08:           # a second point or face array replaces the first
            p2, f2 = indexed(rng, shape(rng), f32)
            kids.append(rng.choice([
                Node(0x4110, struct.pack("<H", len(p2)) + b"".join(struct.pack("<fff", *p) for p in p2),
                     kind="pts"),
                Node(0x4120, struct.pack("<H", len(f2)) + b"".join(
                    struct.pack("<HHHH", f[0], f[1], f[2], 0) for f in f2), kind="faces")]))
    return Node(0x4100, b"", kids)


def file_3ds(rng):
    objs = []
    for _ in range(rng.choice([0, 1, 1, 2, 3, 4, 6])):
        r = rng.random()
        name = odd_name(rng, 90)
        if r < 0.15:
            kids = [Node(0x4600, struct.pack("<fff", 1, 2, 3))]          # light
        elif r < 0.25:
            kids = [Node(0x4700, b"\0" * 32)]                           # camera
        else:
            kids = [mesh_3ds(rng)]
            if rng.random() < 0.05:
                kids.append(mesh_3ds(rng))                              # second mesh
        if rng.random() < 0.8 or len(name) < 80:
            nb = name[:80] if rng.random() < 0.1 else name
            if b"\0" not in nb and (len(nb) < 80 or rng.random() < 0.8):
                nb += b"\0"
        else:
            nb = name
        objs.append(Node(0x4000, nb, kids))
    ed = [Node(0x3D3E, struct.pack("<I", 3))] + objs
    if rng.random() < 0.3:
        ed.insert(rng.randint(0, len(ed)), Node(0xAFFF, b"\0" * rng.randint(0, 20)))
    if rng.random() < 0.1:
        ed.insert(rng.randint(0, len(ed)), Node(0x0100, struct.pack("<f", 1.0)))
    main = [Node(0x0002, struct.pack("<I", 3)), Node(0x3D3D, b"", ed)]
    if rng.random() < 0.2:
        main.append(Node(0xB000, b"", [Node(0xB00A, b"\0" * 8)]))
    if rng.random() < 0.05:
        main.append(Node(0x3D3D, b"", [Node(0x4000, b"late\0", [mesh_3ds(rng)])]))
    return Node(0x4D4D, b"", main)


# ---------------------------------------------------------------------------
# Imagine files
# ---------------------------------------------------------------------------


def desc_tddd(rng):
    kids = []
    if rng.random() < 0.9:
        name = odd_name(rng, 22)
        kids.append(Node(b"NAME", name[:18].ljust(18, b"\0") if rng.random() < 0.7 else name))
    if rng.random() < 0.7:
        kids.append(Node(b"SHP2", struct.pack(">HH", 2, 0)))
        kids.append(Node(b"POSI", struct.pack(">iii", *(rng.randint(-2 ** 20, 2 ** 20) for _ in range(3)))))
        kids.append(Node(b"AXIS", struct.pack(">9i", 65536, 0, 0, 0, 65536, 0, 0, 0, 65536)))
        kids.append(Node(b"SIZE", struct.pack(">iii", 65536, 65536, 65536)))
    r = rng.random()
    if r < 0.12:
        return Node(b"DESC", b"", kids)          # an axis or group: no points
    points, faces = indexed(rng, shape(rng), lambda p: fixed(p))
    pts = [tuple(c / 65536.0 for c in p) if all(isinstance(c, int) for c in p) else p for p in points]
    fx = [fixed(p) for p in pts]
    edges, where, ftrip = [], {}, []
    for f in faces:
        tri = []
        for a, b in ((f[0], f[1]), (f[1], f[2]), (f[2], f[0])):
            k = (min(a, b), max(a, b))
            if k not in where or rng.random() < 0.05:
                where[k] = len(edges)
                edges.append((a, b) if rng.random() < 0.7 else (b, a))
            tri.append(where[k])
        if rng.random() < 0.1:
            k = rng.randint(0, 2)
            tri = tri[k:] + tri[:k]
        if rng.random() < 0.05:
            tri[1] = tri[0]
        if rng.random() < 0.03:
            tri[rng.randrange(2)] = len(edges) + rng.randint(0, 3)
        ftrip.append(tri)
    if rng.random() < 0.05 and edges:
        e = list(edges[rng.randrange(len(edges))])
        edges[rng.randrange(len(edges))] = (e[0], len(fx) + rng.randint(0, 3))
    pn = Node(b"PNTS", struct.pack(">H", len(fx) & 0xFFFF) + b"".join(struct.pack(">iii", *p) for p in fx), kind="pts")
    en = Node(b"EDGE", struct.pack(">H", len(edges) & 0xFFFF) +
              b"".join(struct.pack(">HH", a & 0xFFFF, b & 0xFFFF) for a, b in edges), kind="edges")
    fn = Node(b"FACE", struct.pack(">H", len(ftrip) & 0xFFFF) +
              b"".join(struct.pack(">HHH", *(x & 0xFFFF for x in t)) for t in ftrip), kind="faces")
    r = rng.random()
    if r < 0.05:
        body = [pn, fn]                     # no edges
    elif r < 0.1:
        body = [pn, en]                     # no faces
    elif r < 0.13:
        body = [en, fn]                     # no points
    else:
        body = [pn, en, fn]
        rng.shuffle(body) if rng.random() < 0.2 else None
    kids += body
    if rng.random() < 0.3:
        kids.append(Node(b"CLST", b"\0" * (3 * len(ftrip))))
    if rng.random() < 0.2:
        kids.append(Node(b"EFLG", b"\0\1\0"))     # odd length: pad byte
    if rng.random() < 0.1:
        kids.append(Node(b"NAME", odd_name(rng, 20)))
    if rng.random() < 0.05:
        kids.append(rng.choice([pn, en, fn]))
    return Node(b"DESC", b"", kids)


def file_tddd(rng):
    objs = []
    for _ in range(rng.choice([0, 1, 1, 2, 3, 4])):
        objs.append(desc_tddd(rng))
        if rng.random() < 0.6:
            objs.append(Node(b"TOBJ"))
    groups = [Node(b"OBJ ", b"", objs)]
    if rng.random() < 0.1:
        groups.append(Node(b"OBJ ", b"", [desc_tddd(rng), Node(b"TOBJ")]))
    if rng.random() < 0.1:
        groups.insert(0, Node(b"XXXX", b"abc"))
    return Node(b"FORM", b"TDDD", groups)


# ---------------------------------------------------------------------------
# Corruption
# ---------------------------------------------------------------------------


def corrupt(rng, data, marks, fmt):
    data = bytearray(data)
    hl = 6 if fmt == "3ds" else 8
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        r = rng.random()
        if not data:
            break
        if r < 0.2:
            data = data[:rng.randrange(len(data) + 1)]
        elif r < 0.35:
            for _ in range(rng.randint(1, 4)):
                i = rng.randrange(len(data))
                data[i] = rng.randrange(256)
        elif r < 0.75 and marks:
            off, node = rng.choice(marks)
            if off + hl > len(data):
                continue
            if fmt == "3ds":
                lo = 2
                cur = struct.unpack_from("<I", data, off + lo)[0]
                new = rng.choice([0, 1, 5, 6, 7, cur + 1, cur - 1, cur + rng.randint(1, 200),
                                  max(0, cur - rng.randint(1, 50)), 0xFFFFFFFF, 0xFFFFFFFF - off,
                                  0xFFFFFFFF - off + 1, 0xFFFFFFFF - rng.randint(0, 20), 0x80000000])
                if rng.random() < 0.15:
                    struct.pack_into("<H", data, off, 0)
                else:
                    struct.pack_into("<I", data, off + lo, new & 0xFFFFFFFF)
            else:
                cur = struct.unpack_from(">I", data, off + 4)[0]
                new = rng.choice([0, 1, cur + 1, cur - 1, cur + rng.randint(1, 200),
                                  max(0, cur - rng.randint(1, 50)), 0xFFFFFFFF, 0xFFFFFFF7 - off,
                                  0xFFFFFFF8 - off, 0xFFFFFFF6 - off, 0xFFFFFFFF - rng.randint(0, 20)])
                if rng.random() < 0.1:
                    data[off:off + 4] = b"\0\0\0\0"
                else:
                    struct.pack_into(">I", data, off + 4, new & 0xFFFFFFFF)
        elif marks:
            cands = [(o, n) for o, n in marks if n.kind]
            if not cands:
                continue
            off, node = rng.choice(cands)
            p = off + hl
            if p + 2 > len(data):
                continue
            val = rng.choice([0xFFFF, 0, 1, 0x8000, rng.randrange(65536)])
            struct.pack_into("<H" if fmt == "3ds" else ">H", data, p, val)
    return bytes(data)


# ---------------------------------------------------------------------------
# Cases
# ---------------------------------------------------------------------------


def random_options(rng, types):
    args = []
    args.append(b"/o%d" % rng.choice(types))
    if rng.random() < 0.4:
        args.append(b"/x" + rng.choice([b"1", b"2", b"0.5", b"0", b"-1", b"1e30", b"1e-9", b"3.25", b"1e300"]))
    if rng.random() < 0.3:
        args.append(b"/s" + rng.choice([b"0", b"30", b"90", b"180", b"-5", b"45.5"]))
    if rng.random() < 0.3:
        args.append(b"/e" + rng.choice([b"0", b"30", b"60", b"-1", b"180", b"0.5"]))
    if rng.random() < 0.3:
        args.append(b"/u")
    if rng.random() < 0.5:
        args.append(b"/v")
    if rng.random() < 0.1:
        args.append(b"/t%d" % rng.randint(0, 3))
    if rng.random() < 0.1:
        args.append(b"/j")
    if rng.random() < 0.2:
        args.append(b"/r" + rng.choice([b"0", b"0.5", b"2", b"-1", b"0.01"]))
    rng.shuffle(args)
    return args


def make_case(rng, types):
    fmt = "3ds" if rng.random() < 0.55 else "tddd"
    tree = file_3ds(rng) if fmt == "3ds" else file_tddd(rng)
    marks = []
    data = serialize(tree, "3ds" if fmt == "3ds" else "iff", marks)
    if rng.random() < 0.6:
        data = corrupt(rng, data, marks, "3ds" if fmt == "3ds" else "iff")
    if rng.random() < 0.05:
        data = data + bytes(rng.randrange(256) for _ in range(rng.randint(1, 20)))
    ext = b"3ds" if fmt == "3ds" else b"obj"
    itype = b"/i1" if fmt == "3ds" else b"/i2"
    r = rng.random()
    if r < 0.03:
        itype = b"/i2" if itype == b"/i1" else b"/i1"           # the other format
        ext = b"3ds" if itype == b"/i1" else b"obj"
    elif r < 0.04:
        data = None                                             # missing input file
    rel = rng.choice([b"model", b"sub/model", b"m.x"])
    files = {}
    if data is not None:
        files[rel + b"." + ext if rel != b"m.x" else b"m." + ext] = data
    name_arg = rng.choice([rel, rel + b"." + ext]) if rel != b"m.x" else b"m.x"
    args = [name_arg, itype] + random_options(rng, types)
    rng.shuffle(args)
    dirs = []
    if rng.random() < 0.06:
        # an output that cannot be created (a directory in the way) or
        # written (a link to /dev/full)
        t = int([a for a in args if a.startswith(b"/o")][-1][2:])
        exts = {0: [b"raw"], 1: [b"raw"], 4: [b"asc"], 5: [b"obt"], 6: [b"rpl"], 7: [b"3ds"],
                10: [b"obj"], 11: [b"rwx"], 12: [b"wrl"]}.get(t, [b"inc", b"udo"])
        ext = rng.choice(exts)
        folder = b"sub/" if rel == b"sub/model" else b""
        base = b"m" if rel == b"m.x" else b"model"
        if ext == ext_of_input(itype):
            base = b"$$$"
        target = folder + base + b"." + ext
        dirs.append((b"full:" if rng.random() < 0.5 else b"") + target)
    return files, dirs, args


def ext_of_input(itype):
    return b"3ds" if itype == b"/i1" else b"obj"


def tame_blob(work, case):
    """Keeps a blob output (/o9) to a reasonable size: an edge of length L
    gets about 4 L / radius spheres, so the radius is raised (a later /r
    wins) when the model's own RAW output of the case shows long edges."""
    files, dirs, args = case
    if b"/o9" not in args:
        return case
    trial = [b"/o0" if a == b"/o9" else a for a in args if not a.startswith(b"/v")]
    fc.setup(work, files, dirs)
    try:
        chunked_model.run(trial, os.fsencode(work))
    except Exception:
        return case
    biggest, tris = 0.0, 0
    for root, _d, names in os.walk(work):
        for fn in names:
            if fn.endswith(".raw"):
                with open(os.path.join(root, fn), "rb") as f:
                    for line in f.read().split(b"\r\n"):
                        nums = line.split()
                        if len(nums) < 9:
                            continue
                        tris += 1
                        for x in nums:
                            try:
                                v = abs(float(x))
                            except ValueError:
                                continue
                            if math.isfinite(v):
                                biggest = max(biggest, v)
    radius = 1.0
    for a in args:
        if a.startswith(b"/r"):
            try:
                radius = float(a[2:])
            except ValueError:
                pass
    need = 42.0 * max(tris, 1) * biggest / 20000.0
    if radius > 0 and radius < need:
        args = args + [b"/r%.6g" % (need * 1.01)]
    return files, dirs, args


def compare(binary, work, case):
    return fc.compare(binary, work, case, chunked_model)


def shrink(binary, work, case):
    """Byte-range deletion and argument removal while the disagreement stays."""
    files, dirs, args = case

    def bad(c):
        d, _ = compare(binary, work, c)
        return bool(d)
    changed = True
    while changed:
        changed = False
        for rel in list(files):
            data = files[rel]
            step = max(1, len(data) // 2)
            while step >= 1:
                i = 0
                while i < len(data):
                    trial = data[:i] + data[i + step:]
                    nf = dict(files)
                    nf[rel] = trial
                    if bad((nf, dirs, args)):
                        files, data, changed = nf, trial, True
                    else:
                        i += step
                step //= 2
        for i in range(len(args) - 1, -1, -1):
            trial = args[:i] + args[i + 1:]
            if bad((files, dirs, trial)):
                args, changed = trial, True
                break
    return files, dirs, args


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.environ.get("ZORVEX", DEFAULT_BINARY))
    ap.add_argument("--cases", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", default=None, help="directory for disagreeing cases")
    ap.add_argument("--minimize", action="store_true")
    ap.add_argument("--stop-after", type=int, default=0)
    ap.add_argument("--types", default=None, help="output types to draw from (default: all modelled)")
    ns = ap.parse_args()
    types = [int(t) for t in ns.types.split(",")] if ns.types else list(chunked_model.supported_output_types())
    binary = os.path.abspath(ns.binary)
    base = os.path.realpath(tempfile.mkdtemp(prefix="zorvex-chunked-"))
    work = os.path.join(base, "w")
    failures = skipped = 0
    kinds = {}
    n = -1
    try:
        for n in range(ns.cases):
            rng = random.Random("chunked:%d:%d" % (ns.seed, n))
            case = make_case(rng, types)
            try:
                case = tame_blob(work, case)
                diffs, detail = compare(binary, work, case)
            except subprocess.TimeoutExpired:
                diffs, detail = ["binary timed out"], None
            except Exception as e:  # a crash of the model is a failure too
                diffs, detail = ["model raised %r" % e], None
            if n % 500 == 499:
                print("... %d cases, %d disagreements" % (n + 1, failures), file=sys.stderr, flush=True)
            if diffs is None:
                skipped += 1
                if fc.declines_fail():
                    failures += 1
                    kinds["declined"] = kinds.get("declined", 0) + 1
                    fc.report_declined(n, ns.seed, case)
                continue
            if diffs:
                failures += 1
                key = " ".join(sorted(set(d.split(" ")[0] for d in diffs)))
                kinds[key] = kinds.get(key, 0) + 1
                print("case %d (seed %d): %s  args=%r" % (n, ns.seed, ", ".join(diffs), case[2]), flush=True)
                if ns.minimize and detail is not None:
                    case = shrink(binary, work, case)
                    diffs, detail = compare(binary, work, case)
                    for rel, data in case[0].items():
                        print("   shrunk: args=%r %s=%s" % (case[2], os.fsdecode(rel), data.hex()), flush=True)
                if ns.keep:
                    fc.save(ns.keep, n, case, diffs or [], detail)
                if ns.stop_after and failures >= ns.stop_after:
                    break
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("%d cases, %d skipped, %d disagreements %r" % (n + 1, skipped, failures, kinds))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
