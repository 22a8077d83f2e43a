#!/usr/bin/env python3
"""Differential test: the real zorvex binary against the reference model in
zorvex_model.py, on random RAW files and option sets.

    fuzz_compare.py [--binary PATH] [--cases N] [--seed S] [--types LIST]
                    [--keep DIR] [--minimize] [--stop-after K]

Every case is run twice in the same scratch directory (once with the binary,
once with the model, the directory rebuilt in between, so that absolute paths
agree); every file left in the directory, the standard output after the
title line, the standard error and the exit status must be equal byte for
byte. The output types are drawn from --types (default: every text type,
0 to 12 but 7 and 10); "--types 0,1,2" gives the original series of the
RAW, smoothed RAW and POV-Ray types, case for case. Disagreeing cases are written to the --keep directory (input files,
arguments, both results), optionally shrunk first with --minimize.
Exit status 0 when every case agreed.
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
import zorvex_model  # noqa: E402

DEFAULT_BINARY = os.path.join(HERE, "..", "..", "build", "zorvex")

# ---------------------------------------------------------------------------
# Geometry generators: each returns a list of triangles (three 3-tuples).
# ---------------------------------------------------------------------------


def cube(rng, size=None, at=None):
    s = size if size is not None else rng.choice([1.0, 2.0, 0.5, 10.0, 1e-3, 3.7])
    o = at if at is not None else (rng.uniform(-5, 5), rng.uniform(-5, 5), rng.uniform(-5, 5))
    v = [(o[0] + s * (k >> 2 & 1), o[1] + s * (k >> 1 & 1), o[2] + s * (k & 1)) for k in range(8)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, c, d in quads:
        if rng.random() < 0.5:
            tris += [(v[a], v[b], v[c]), (v[a], v[c], v[d])]
        else:
            tris += [(v[a], v[b], v[d]), (v[b], v[c], v[d])]
    return tris


def tetra(rng):
    p = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)]
    if rng.random() < 0.5:
        p = [tuple(rng.uniform(-3, 3) for _ in range(3)) for _ in range(4)]
    return [(p[0], p[2], p[1]), (p[0], p[1], p[3]), (p[1], p[2], p[3]), (p[0], p[3], p[2])]


def lathe(rng, big=False):
    segs = rng.randint(20, 40) if big else rng.randint(3, 10)
    prof = [(rng.choice([0.0, rng.uniform(0.2, 2)]), rng.uniform(-2, 2))
            for _ in range(rng.randint(4, 8) if big else rng.randint(2, 6))]
    prof.sort(key=lambda q: q[1])
    if rng.random() < 0.5:
        prof[0] = (0.0, prof[0][1])
        prof[-1] = (0.0, prof[-1][1])
    closed = rng.random() < 0.7
    tris = []
    n = segs if closed else segs - 1
    for i in range(n):
        a0 = 2 * math.pi * i / segs
        a1 = 2 * math.pi * ((i + 1) % segs) / segs
        for j in range(len(prof) - 1):
            (r0, z0), (r1, z1) = prof[j], prof[j + 1]
            p00 = (r0 * math.cos(a0), r0 * math.sin(a0), z0)
            p01 = (r0 * math.cos(a1), r0 * math.sin(a1), z0)
            p10 = (r1 * math.cos(a0), r1 * math.sin(a0), z1)
            p11 = (r1 * math.cos(a1), r1 * math.sin(a1), z1)
            tris += [(p00, p01, p11), (p00, p11, p10)]
    return tris


def grid(rng):
    nx, ny = rng.randint(1, 5), rng.randint(1, 5)
    kind = rng.randrange(4)

    def h(x, y):
        if kind == 0:
            return 0.0
        if kind == 1:
            return 0.3 * x + 0.1 * y
        if kind == 2:
            return math.sin(x) * math.cos(y)
        return rng.choice([0.0, 0.5, 1.0])
    pts = [[(float(x), float(y), h(x, y)) for y in range(ny + 1)] for x in range(nx + 1)]
    tris = []
    for x in range(nx):
        for y in range(ny):
            a, b, c, d = pts[x][y], pts[x + 1][y], pts[x + 1][y + 1], pts[x][y + 1]
            if rng.random() < 0.5:
                tris += [(a, b, c), (a, c, d)]
            else:
                tris += [(a, b, d), (b, c, d)]
    return tris


def mobius(rng):
    n = rng.randint(4, 10)
    tris = []
    for i in range(n):
        def p(k, side):
            t = 2 * math.pi * k / n
            w = 0.4 * (1 if side else -1)
            return ((1 + w * math.cos(t / 2)) * math.cos(t), (1 + w * math.cos(t / 2)) * math.sin(t), w * math.sin(t / 2))
        a, b = p(i, 0), p(i, 1)
        c, d = (p(i + 1, 0), p(i + 1, 1)) if i + 1 < n else (p(0, 1), p(0, 0))
        tris += [(a, b, d), (a, d, c)]
    return tris


def fan(rng):
    a, b = (0.0, 0.0, 0.0), (1.0, 0.0, 0.0)
    tris = []
    for _ in range(rng.randint(2, 5)):
        t = rng.uniform(0, 2 * math.pi)
        c = (rng.uniform(0, 1), math.cos(t), math.sin(t))
        tris.append((a, b, c) if rng.random() < 0.5 else (b, a, c))
    return tris


def vertical(rng):
    return [((0.0, 0.0, 0.0), (1.0, 1.0, 0.0), (0.0, 0.0, 1.0)),
            ((1.0, 1.0, 0.0), (1.0, 1.0, 1.0), (0.0, 0.0, 1.0))]


def random_tris(rng):
    return [tuple(tuple(rng.choice([rng.uniform(-10, 10), float(rng.randint(-3, 3))]) for _ in range(3))
                  for _ in range(3)) for _ in range(rng.randint(1, 6))]


def odd_triangles(rng):
    p = (rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1))
    q = (p[0] + 1, p[1], p[2])
    kinds = [
        (p, p, p),                                    # three equal points
        (p, q, (p[0] + 2, p[1], p[2])),               # collinear
        ((0.0, 0.0, 0.0), (1e-5, 0.0, 0.0), (0.0, 1e-3, 0.0)),   # area just at the limit
        ((0.0, 0.0, 0.0), (1e-4, 0.0, 0.0), (0.0, 1e-4, 0.0)),
        ((0.0, 0.0, 0.0), (5e-7, 0.0, 0.0), (0.0, 1000.0, 0.0)),  # two corners within tolerance
        ((-0.0, 0.0, 0.0), (0.0, -0.0, 1.0), (1.0, 0.0, -0.0)),
        ((1e200, 0.0, 0.0), (0.0, 1e200, 0.0), (0.0, 0.0, 1e200)),
        ((1e-160, 0.0, 0.0), (0.0, 1e-160, 0.0), (0.0, 0.0, 0.0)),
    ]
    return [rng.choice(kinds) for _ in range(rng.randint(1, 3))]


def cluster(rng):
    """A few triangles over a handful of base points, every corner moved by
    up to 1.5e-6: several stored vertices can lie within the tolerance of a
    new point in the same chain, where the most recent one must win."""
    base = [(float(rng.randint(0, 2)), float(rng.randint(0, 2)), float(rng.randint(0, 1))) for _ in range(4)]
    amp = rng.choice([7e-7, 7e-7, 1.5e-6])
    tris = []
    for _ in range(rng.randint(2, 8)):
        a, b, c = rng.sample(range(4), 3)
        tris.append(tuple(tuple(x + rng.choice([0.0, amp, -amp, rng.uniform(-amp, amp)]) for x in base[k])
                          for k in (a, b, c)))
    return tris


SHAPES = [cube, tetra, cluster, cluster, lathe, grid, mobius, fan, vertical, random_tris, odd_triangles,
          lambda rng: cube(rng) + cube(rng)]
BIG_SHAPES = [lambda rng: lathe(rng, True), lambda rng: sum((cube(rng) for _ in range(12)), [])]


def rotate(rng, tris):
    a, b, c = (rng.uniform(0, 2 * math.pi) for _ in range(3))
    ca, sa, cb, sb, cc, sc = math.cos(a), math.sin(a), math.cos(b), math.sin(b), math.cos(c), math.sin(c)
    m = [[cb * cc, -cb * sc, sb],
         [sa * sb * cc + ca * sc, -sa * sb * sc + ca * cc, -sa * cb],
         [-ca * sb * cc + sa * sc, ca * sb * sc + sa * cc, ca * cb]]
    k = rng.choice([1.0, 1.0, 1e-3, 1e3, 1e6, 2e-4])
    return [tuple(tuple(k * sum(m[r][j] * p[j] for j in range(3)) for r in range(3)) for p in t) for t in tris]


def jitter(rng, tris):
    """Every coordinate moved by a little less or a little more than the
    vertex tolerance, so that merging depends on buckets and chain order."""
    amp = rng.choice([1e-7, 6e-7, 1.5e-6])
    return [tuple(tuple(c + rng.uniform(-amp, amp) for c in p) for p in t) for t in tris]


def perturb(rng, tris):
    """Flips, repeats, near-equal points and signed zeros."""
    if rng.random() < 0.15:
        tris = rotate(rng, tris)
    if rng.random() < 0.1:
        tris = jitter(rng, tris)
    out = []
    for t in tris:
        t = list(t)
        r = rng.random()
        if r < 0.08:
            t = [t[1], t[0], t[2]]
        elif r < 0.12:
            t = [t[1], t[2], t[0]]
        if rng.random() < 0.06:
            k = rng.randrange(3)
            d = rng.choice([1e-7, 5e-7, 9e-7, 1e-6, 1.1e-6, 3e-6, -5e-7, 1e-12])
            p = list(t[k])
            p[rng.randrange(3)] += d
            t[k] = tuple(p)
        if rng.random() < 0.05:
            k = rng.randrange(3)
            t[k] = tuple(-0.0 if c == 0 and rng.random() < 0.7 else c for c in t[k])
        out.append(tuple(t))
        if rng.random() < 0.05:
            out.append(rng.choice([tuple(t), (t[2], t[1], t[0]), (t[1], t[2], t[0])]))
    if rng.random() < 0.2 and out:
        out.append(rng.choice(out))
    return out


# ---------------------------------------------------------------------------
# RAW text
# ---------------------------------------------------------------------------

def fmt_number(rng, x, style):
    if isinstance(x, str):
        return x
    if style == "mixed":
        style = rng.choice(["g", "f", "r", "e", "g"])
    if style == "g":
        s = "%g" % x
    elif style == "f":
        s = "%f" % x
    elif style == "r":
        s = repr(x)
    elif style == "e":
        s = "%e" % x
    elif style == "hex":
        s = float.hex(x)
    else:
        s = "%.17g" % x
    return s


def non_finite_text(rng):
    return rng.choice(["inf", "-inf", "nan", "1e999", "-1e999", "NaN", "Infinity", "-nan"])


NAME_PARTS = [b"cube", b"Board", b"king", b"my-cube 2", b"obj.1", b"box", b"sphere", b"union",
              b"x", b"camera", b"pi", b"3d_part", b"9", b"_", b"a\tb", b"caf\xe9", b"\xff\xfe",
              b"%s%d", b"name with  spaces", b"-abc", b"+1 2 3", b".5", b"N", b"Box", b"TRUE",
              b"true", b"ni\xc3\xb1o", b"\x01\x02", b"#declare", b"object", b"mesh2", b"q"]


def make_name(rng):
    r = rng.random()
    if r < 0.05:
        return b"n" * rng.randint(250, 300)
    if r < 0.08:
        return b"ab\0cd"
    if r < 0.10:
        return b"\0"
    if r < 0.13:
        return b"-" + rng.choice(NAME_PARTS)
    k = rng.randint(1, 2)
    return b" ".join(rng.choice(NAME_PARTS) for _ in range(k))


def triangle_line(rng, tri, style, nonfinite):
    nums = [c for p in tri for c in p]
    if nonfinite:
        nums[rng.randrange(9)] = non_finite_text(rng)
    texts = [fmt_number(rng, x, style) for x in nums]
    if rng.random() < 0.02:
        texts[rng.randrange(1, 9)] = rng.choice(["0x1p-1", "0x1.8p1", "1e0", "1.", "+2", ".5"])
    r = rng.random()
    if r < 0.7:
        sep = " "
        line = sep.join(texts)
    else:
        line = "".join(t + rng.choice([" ", "  ", "\t", " \t ", "\v", "\f"]) for t in texts).rstrip()
    if rng.random() < 0.05:
        line += rng.choice([" 10 11 12", " junk", ",", " 1e", "\t// tail"])
    if rng.random() < 0.03:
        line = line.replace(" ", " " * rng.randint(20, 40))
    if rng.random() < 0.04:
        line = " " * rng.randint(1, 4) + line
    return line.encode()


def build_file(rng):
    """Random RAW file content: (bytes, description)."""
    style = rng.choice(["g", "f", "r", "e", "mixed", "17g", "hex"] if rng.random() < 0.1 else ["g", "f", "r", "mixed"])
    nobj = rng.choice([1, 1, 1, 2, 2, 3, 4])
    lines = []
    if rng.random() < 0.03:
        # more objects than the old 255-entry table held
        for o in range(rng.randint(250, 300)):
            lines.append(b"o%d" % o)
            for t in rng.choice(SHAPES[:2])(rng)[:rng.randint(0, 2)]:
                lines.append(triangle_line(rng, t, style, False))
        nobj = 0
    if rng.random() < 0.2:
        lines.append(b"// " + rng.choice(NAME_PARTS))
    for o in range(nobj):
        named = not (o == 0 and rng.random() < 0.2)
        if named:
            if rng.random() < 0.1 and o == 0:
                pre = perturb(rng, random_tris(rng))[:2]
                lines += [triangle_line(rng, t, style, False) for t in pre]
            lines.append(b" " * rng.choice([0, 0, 0, 1, 3]) + make_name(rng))
        if rng.random() < 0.08:
            continue          # an object without triangles
        tris = []
        for _ in range(rng.choice([1, 1, 1, 2])):
            tris += rng.choice(BIG_SHAPES if rng.random() < 0.04 else SHAPES)(rng)
        tris = perturb(rng, tris)
        if rng.random() < 0.15:
            rng.shuffle(tris)
        nonfinite_rate = 0.05 if rng.random() < 0.1 else 0.0
        for t in tris:
            lines.append(triangle_line(rng, t, style, rng.random() < nonfinite_rate))
            r = rng.random()
            if r < 0.02:
                lines.append(b"")
            elif r < 0.03:
                lines.append(b"   ")
            elif r < 0.04:
                lines.append(rng.choice([b"//c", b"  // comment 1 2 3", b"///"]))
            elif r < 0.05:
                lines.append(rng.choice([b"1,2,3,4,5,6,7,8,9", b"1 2 3 4 5 6 7 8", b"-1 x", b"0 0 0 1 0 0 0 1 0x"]))
            elif r < 0.052:
                lines.append(b"\t" + triangle_line(rng, t, style, False))
            elif r < 0.054:
                lines.append(b"1 2 3\0 4 5 6 7 8 9")
            elif r < 0.056:
                lines.append(b"-.5 0 0 1 0 0 0 1 0")
    # line ends
    mode = rng.choice(["lf", "lf", "crlf", "mixed", "cr-inside"])
    out = bytearray()
    for line in lines:
        if mode == "crlf" or (mode == "mixed" and rng.random() < 0.5):
            end = b"\r\n"
        else:
            end = b"\n"
        if mode == "cr-inside" and rng.random() < 0.1 and line:
            k = rng.randrange(len(line) + 1)
            line = line[:k] + b"\r" + line[k:]
        out += line + end
    r = rng.random()
    if r < 0.1 and out:
        out = out[:-1] if out.endswith(b"\n") else out          # no final line feed
        if out.endswith(b"\r"):
            out = out[:-1]
    elif r < 0.15:
        out += b"   "
    elif r < 0.25:
        k = rng.randrange(len(out) + 1) if rng.random() < 0.4 else len(out)
        out = out[:k] + b"\x1a" + b"garbage 1 2 3 4 5 6 7 8 9\n" + out[k:]
    if rng.random() < 0.02:
        out = bytearray()
    return bytes(out)


# ---------------------------------------------------------------------------
# Options
# ---------------------------------------------------------------------------

TEXT_TYPES = (0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 12)
FIRST_TYPES = (0, 1, 2)

# The files each output type writes (its blocked-output candidates).
OUTPUT_EXTS = {3: (b"inc", b"udo"), 4: (b"asc",), 5: (b"obt",), 6: (b"rpl",), 8: (b"inc", b"udo"),
               9: (b"inc", b"udo"), 11: (b"rwx",), 12: (b"wrl",)}


def random_options(rng, types=FIRST_TYPES, xr=None):
    """Random options. With types other than 0, 1, 2 the output type (and the
    radius of the wire frames) comes from the second generator xr, so that
    the draws of rng, and thus the series of types 0 to 2, stay as they were."""
    opts = []
    pfx = lambda: rng.choice(["/", "/", "/", "-"])  # noqa: E731
    o = rng.random()
    if o < 0.3:
        opts.append("/o0")
    elif o < 0.6:
        opts.append("/o1")
    elif o < 0.85:
        opts.append("/o2")
    else:
        opts.append("/o" + rng.choice(["18", "-1", "x", "", "2.5", "1e3", "0x5", " 1", "+0", "4294967297"]))
    if xr is not None:
        odd = o >= 0.85 and 2 in types and xr.random() < 0.5
        if not odd:
            t = xr.choice(types)
            opts[0] = ("/o%d" % t) if xr.random() < 0.95 else rng_free_spelling(xr, t)
    if rng.random() < 0.5:
        opts.append(pfx() + "s" + rng.choice(["70", "0", "-10", "30", "179.9", "200", "1e-5", "x", "", "nan",
                                              "inf", "45.5", "90", "0.5", "181", "1e300", "60abc"]))
    if rng.random() < 0.5:
        opts.append(pfx() + "e" + rng.choice(["1", "0", "-5", "30", "90", "0.001", "abc", "", "180", "nan",
                                              "45", "10", "179", "1e-9", "-0"]))
    if rng.random() < 0.2:
        opts.append(pfx() + "r" + rng.choice(["1", "0.5", "x", "-2", "1e10"]))
    if rng.random() < 0.35:
        opts.append(pfx() + "x" + rng.choice(["1", "0", "2", "1e-5", "-1", "1e5", "1e300", "junk", "0.5", "3",
                                              "nan", "-0", "1e-200", "0x10", "1e-3", "inf", "7.3"]))
    if rng.random() < 0.3:
        opts.append(pfx() + "t" + rng.choice(["0", "1", "2", "3", "4", "-1", "x", "2.9"]))
    if rng.random() < 0.45:
        opts.append(pfx() + rng.choice(["u", "unify", "u0"]))
    if rng.random() < 0.5:
        opts.append(pfx() + rng.choice(["v", "verbose", "V1"[0].lower()]))
    if rng.random() < 0.25:
        opts.append(pfx() + rng.choice(["j", "jx"]))
    if rng.random() < 0.08:
        opts.append("/i" + rng.choice(["0", "7", "-5", "x"]))
    if rng.random() < 0.1:
        # a repeated option: the later one wins, an empty one resets
        opts.append(rng.choice(["/s", "/sx", "/e", "/x", "/t", "/o"]))
    rng.shuffle(opts)
    if xr is not None and xr.random() < 0.4:
        # a later radius wins: odd and small ones for the wire frames
        opts.append(xr.choice(["/r", "-r"]) + xr.choice(
            ["0", "-0", "-1", "nan", "-nan", "inf", "1e-300", "0.05", "0.1", "0.3", "0.25", "2", "1e9",
             "0.7", "1", "3", "x", "1e-3"]))
    return [s.encode() for s in opts]


def rng_free_spelling(xr, t):
    """Another spelling of output type t on the command line."""
    return xr.choice(["/o+%d" % t, "-o%d" % t, "/o%d.5" % t, "/o %d" % t, "/o0%d" % t, "/o%dx" % t])


def effective_settings(args):
    st = zorvex_model.Settings()
    r = zorvex_model.Run(b".")
    if zorvex_model.parse_command_line(r, list(args), st) or zorvex_model.finish_settings(st):
        return None
    return st


def tame_blob(args, files):
    """Keeps the blob output of a case to a reasonable size: the spheres of
    an edge number about 4 L / radius, so a radius far below the model's
    extent is raised (the added option comes last and wins)."""
    st = effective_settings(args)
    if st is None or st.outputType != 9 or st.inputType != 0:
        return args
    zorvex_model.apply_input_extension(st)
    data = files.get(st.inputFile)
    if not data or not (st.radius > 0) or not math.isfinite(st.radius) or st.radius < 1e-200:
        return args
    entries = zorvex_model.scan_raw_file(None, st, data)
    lo, hi = entries[0].bmin, entries[0].bmax
    extent = max(hi[k] - lo[k] for k in range(3))
    if not math.isfinite(extent):
        return args
    budget = 12.0 * extent * max(entries[0].count, 1) / st.radius
    if budget <= 200000:
        return args
    need = 12.0 * extent * max(entries[0].count, 1) / 200000
    return list(args) + [b"/r%r" % need]


INPUT_NAMES = [b"m", b"m", b"m", b"m.raw", b"m.RAW", b"m.txt", b"sub/m", b"sub/m.x.y", b".hid",
               b"sub/../m", b"./m", b"sub//m.Raw", b"my model", b"caf\xe9", b"1abc", b"box", b"a.b.",
               b"sub/.raw", b"m.rAw", b"sub/dir.d/m", b"..m", b"%s"]


def add_far_object(xr, content):
    """One more object: a small shape far from the origin (scaled HighLight
    coordinates beyond 16 or 32 bits), or one on a long thin sliver."""
    at = xr.choice([1e3, -4e4, 1e6, 3e9, -1e12, 0.5])
    size = xr.choice([1e-4, 1e-2, 1.0, 1e-6])
    tris = [tuple(tuple(at + size * c for c in p) for p in t) for t in tetra(xr)]
    if xr.random() < 0.3:
        tris.append(((0.0, 0.0, 0.0), (at, 0.0, 0.0), (0.0, size, 0.0)))
    lines = [xr.choice([b"far", b"\tfar", b"+1", b""])]
    lines += [b" ".join(b"%r" % c for p in t for c in p) for t in tris]
    if content and not content.endswith(b"\n"):
        content += b"\n"
    return content + b"\n".join(lines) + b"\n"


def make_case(rng, types=FIRST_TYPES, xr=None):
    """(files {relpath: bytes}, dirs [relpath], args [bytes])."""
    files = {}
    dirs = []
    name = rng.choice(INPUT_NAMES)
    st = zorvex_model.Settings()
    st.inputFile = name
    st.inputType = 0
    zorvex_model.apply_input_extension(st)
    path = st.inputFile
    content = build_file(rng)
    if xr is not None and xr.random() < 0.12:
        content = add_far_object(xr, content)
    if rng.random() > 0.02:
        files[path] = content
    opts = random_options(rng, types, xr)
    args = list(opts)
    args.insert(rng.randint(0, len(args)), name)
    r = rng.random()
    if r < 0.02:
        args.append(rng.choice([b"other.raw", b"x"]))
    elif r < 0.04:
        args.append(rng.choice([b"/S70", b"/?", b"/h", b"/k", b"/", b"-5", b"-"]))
    elif r < 0.045:
        args = []
    elif r < 0.05:
        args = opts
    if rng.random() < 0.04:
        d, base, _ = zorvex_model.split_path(path)
        st = effective_settings(args) if xr is not None else None
        exts = OUTPUT_EXTS.get(st.outputType if st else None, (b"inc", b"udo"))
        blocked = d + rng.choice([base + b"." + exts[0], base + b"." + exts[-1], b"$$$.raw"])
        dirs.append(b"full:" + blocked if rng.random() < 0.5 else blocked)
    if xr is not None:
        args = tame_blob(args, files)
    return files, dirs, args


# ---------------------------------------------------------------------------
# Running and comparing
# ---------------------------------------------------------------------------

def setup(work, files, dirs):
    if os.path.lexists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    for sub in (b"sub", b"sub/dir.d"):
        os.makedirs(os.path.join(work, os.fsdecode(sub)), exist_ok=True)
    for rel, data in files.items():
        p = os.path.join(work, os.fsdecode(rel))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
    for rel in dirs:
        if rel.startswith(b"full:"):
            # an output that can be opened but not written
            os.symlink("/dev/full", os.path.join(work, os.fsdecode(rel[5:])))
        else:
            os.makedirs(os.path.join(work, os.fsdecode(rel)), exist_ok=True)


def snapshot(work):
    tree = {}
    for root, dnames, fnames in os.walk(work):
        for d in dnames:
            tree[os.path.relpath(os.path.join(root, d), work)] = "<dir>"
        for fn in fnames:
            p = os.path.join(root, fn)
            if os.path.islink(p):
                tree[os.path.relpath(p, work)] = "<link to %s>" % os.readlink(p)
                continue
            with open(p, "rb") as f:
                tree[os.path.relpath(p, work)] = f.read()
    return tree


def run_binary(binary, work, args):
    p = subprocess.run([binary] + [os.fsdecode(a) for a in args], cwd=work,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    out = p.stdout
    k = out.find(b"\n")
    out = out[k + 1:] if k >= 0 else b""
    return out, p.stderr, p.returncode


def declines_fail():
    """Under CI (CI=true) a case the model has no answer for is a failure:
    a case the generators draw but nothing checks would otherwise pass
    unseen."""
    return os.environ.get("CI") == "true"


def report_declined(n, seed, case):
    print("case %d (seed %d): the model declines it  args=%r" % (n, seed, case[2]), flush=True)


def run_model(work, args, model=None):
    """The model's (stdout, stderr, status), or None where it has no answer."""
    try:
        return (model or zorvex_model).run(list(args), os.fsencode(work))
    except NotImplementedError:
        return None


def differences(b, bt, m, mt):
    """What differs between the binary's (stdout, stderr, status) and files
    and the model's."""
    diffs = []
    for k in sorted(set(bt) | set(mt)):
        if bt.get(k) != mt.get(k):
            diffs.append("file " + k)
    for label, x, y in (("stdout", b[0], m[0]), ("stderr", b[1], m[1]), ("status", b[2], m[2])):
        if x != y:
            diffs.append(label)
    return diffs


def compare(binary, work, case, model=None):
    files, dirs, args = case
    setup(work, files, dirs)
    b = run_binary(binary, work, args)
    bt = snapshot(work)
    setup(work, files, dirs)
    m = run_model(work, args, model)
    if m is None:
        return None, None
    mt = snapshot(work)
    return differences(b, bt, m, mt), (b, bt, m, mt)


def shrink(binary, work, case):
    """Greedy line-wise and argument-wise shrinking that keeps a disagreement."""
    files, dirs, args = case

    def bad(c):
        d, _ = compare(binary, work, c)
        return bool(d)
    changed = True
    while changed:
        changed = False
        for rel in list(files):
            lines = files[rel].split(b"\n")
            i = len(lines) - 1
            while i >= 0 and len(lines) > 1:
                trial = lines[:i] + lines[i + 1:]
                nf = dict(files)
                nf[rel] = b"\n".join(trial)
                if bad((nf, dirs, args)):
                    files, lines, changed = nf, trial, True
                i -= 1
        for i in range(len(args) - 1, -1, -1):
            trial = args[:i] + args[i + 1:]
            if bad((files, dirs, trial)):
                args, changed = trial, True
                break
    return files, dirs, args


def save(keep, n, case, diffs, detail):
    files, dirs, args = case
    d = os.path.join(keep, "case%05d" % n)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "args"), "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(repr(args) + "\n" + repr(dirs) + "\n" + "\n".join(diffs) + "\n")
    for rel, data in files.items():
        with open(os.path.join(d, "input_" + os.fsdecode(rel).replace("/", "_")), "wb") as f:
            f.write(data)
    if detail:
        (b, bt, m, mt) = detail
        for tag, res, tree in (("binary", b, bt), ("model", m, mt)):
            with open(os.path.join(d, tag + ".stdout"), "wb") as f:
                f.write(res[0])
            with open(os.path.join(d, tag + ".stderr"), "wb") as f:
                f.write(res[1])
            with open(os.path.join(d, tag + ".status"), "w") as f:
                f.write("%d\n" % res[2])
            for k, v in tree.items():
                if isinstance(v, bytes) and not k.startswith("input_"):
                    with open(os.path.join(d, tag + "." + k.replace("/", "_")), "wb") as f:
                        f.write(v)


def check_scanner(cases, seed):
    """The model's number scanning against the C library's sscanf, through
    ctypes: one "%lf", nine "%lf" in a row, and "%d". Returns the mismatches."""
    import ctypes
    libc = ctypes.CDLL(None)
    rng = random.Random(seed)
    alpha = b" \t\n\v\f\r0123456789.eE+-xXpPaAnNiIfFtTyY(),9"
    heads = [b"inf", b"nan", b"0x", b"1e", b"infinity", b"-0x1.", b"1.5e+", b"0x.", b"1e-400"]
    bad = 0
    for _ in range(cases):
        s = bytes(rng.choice(alpha) for _ in range(rng.randint(0, 30)))
        if rng.random() < 0.3:
            s = rng.choice(heads) + s
        d = (ctypes.c_double * 9)()
        r = libc.sscanf(s, b"%lf %lf %lf %lf %lf %lf %lf %lf %lf", *[ctypes.byref(d, 8 * k) for k in range(9)])
        got = zorvex_model.scan_doubles(s, 9)
        want = [d[k] for k in range(max(r, 0))]
        if [struct.pack("<d", x) for x in got] != [struct.pack("<d", x) for x in want]:
            bad += 1
            print("scan %r: libc %r, model %r" % (s, want, got))
        i = ctypes.c_int(0)
        r = libc.sscanf(s, b"%d", ctypes.byref(i))
        m = zorvex_model.scan_int(s)
        if (r == 1) != (m is not None) or (r == 1 and m != i.value):
            bad += 1
            print("scan %%d %r: libc %r, model %r" % (s, i.value if r == 1 else None, m))
    return bad


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.environ.get("ZORVEX", DEFAULT_BINARY))
    ap.add_argument("--cases", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--types", default=",".join(str(t) for t in TEXT_TYPES),
                    help="output types to draw from, e.g. 3,4,5 (default: all text types)")
    ap.add_argument("--keep", default=None, help="directory for disagreeing cases")
    ap.add_argument("--minimize", action="store_true")
    ap.add_argument("--stop-after", type=int, default=0, help="stop after this many disagreements")
    ap.add_argument("--scanner-cases", type=int, default=0,
                    help="first compare the model's number scanning with sscanf on this many strings")
    ns = ap.parse_args()
    if ns.scanner_cases:
        bad = check_scanner(ns.scanner_cases, ns.seed)
        print("%d scanner strings, %d mismatches" % (ns.scanner_cases, bad))
        if bad:
            return 1
    types = tuple(sorted({int(t) for t in ns.types.split(",") if t.strip()}))
    if not types or any(t not in TEXT_TYPES for t in types):
        ap.error("--types takes output types from %s" % ",".join(str(t) for t in TEXT_TYPES))
    binary = os.path.abspath(ns.binary)
    base = os.path.realpath(tempfile.mkdtemp(prefix="zorvex-diff-"))
    work = os.path.join(base, "w")
    failures = 0
    skipped = 0
    kinds = {}
    per_type = {}
    try:
        for n in range(ns.cases):
            rng = random.Random("%d:%d" % (ns.seed, n))
            if types == FIRST_TYPES:
                case = make_case(rng)
            else:
                case = make_case(rng, types, random.Random("%d:%d:types" % (ns.seed, n)))
            try:
                diffs, detail = compare(binary, work, case)
            except Exception as e:  # a crash of the model is a failure too
                diffs, detail = ["model raised %r" % e], None
            if n % 1000 == 999:
                print("... %d cases, %d disagreements" % (n + 1, failures), file=sys.stderr, flush=True)
            if diffs is None:
                skipped += 1
                if declines_fail():
                    failures += 1
                    kinds["declined"] = kinds.get("declined", 0) + 1
                    report_declined(n, ns.seed, case)
                continue
            st = effective_settings(case[2])
            t = st.outputType if st else "usage"
            per_type[t] = per_type.get(t, 0) + 1
            if diffs:
                failures += 1
                key = " ".join(sorted(set(d.split(" ")[0] if d.startswith("file") else d for d in diffs)))
                kinds[key] = kinds.get(key, 0) + 1
                print("case %d (seed %d): %s  args=%r" % (n, ns.seed, ", ".join(diffs), case[2]), flush=True)
                if ns.minimize:
                    case = shrink(binary, work, case)
                    diffs, detail = compare(binary, work, case)
                    print("   shrunk: args=%r files=%r" % (case[2], case[0]), flush=True)
                if ns.keep:
                    save(ns.keep, n, case, diffs or [], detail)
                if ns.stop_after and failures >= ns.stop_after:
                    break
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("%d cases, %d skipped, %d disagreements %r" % (n + 1, skipped, failures, kinds))
    print("compared by output type: " + ", ".join("%s: %d" % (k, per_type[k])
                                                  for k in sorted(per_type, key=str)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
