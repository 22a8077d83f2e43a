#!/usr/bin/env python3
"""Reference model of zorvex's 3DS (/i1) and Imagine TDDD (/i2) input, and of
the 3DS (/o7) and Imagine (/o10) writers.

It reads the two chunked binary formats the way zorvex does and hands every
object to the per-object pipeline and the writers of zorvex_model.py and
scene_model.py (tables, intake, unification, feature edges, writers, console
messages), which it imports and reuses unchanged.  Objects of more than 65535
vertices, triangles or edges are not modelled for /o7 and /o10 (the model
raises NotImplementedError; they cannot come from 3DS or Imagine input of
the sizes the fuzz test makes).

    python3 chunked_model.py model /i1 /o0 /v

As a library: run(args, cwd) -> (stdout after the title line, stderr, exit
status), like zorvex_model.run, for every input type (RAW input is passed on
to zorvex_model).

Readings of open points that this model takes (each is checked against the
binary by chunked_fuzz.py):

- Every read of a chunk body is bounded by the end of that chunk and by the
  end of the file.  For an IFF chunk of odd length the end of the chunk is
  after its pad byte, so an entry may end in the pad byte.
- An array chunk whose 16-bit count cannot be read whole (a body shorter
  than two bytes) is an array of no entries: it replaces an earlier array of
  the same kind, and a PNTS read so still makes the DESC build its faces.
- A count larger than the whole entries left in the chunk keeps only the
  whole entries; progress runs over the kept entries only, with the kept
  number as the count, and the kept number is the size hint.
- The first chunk of a file is taken by its id alone: a 0x4D4D chunk shorter
  than its header is walked (it holds nothing), and a FORM whose end passes
  2^32 - 1 is walked as a chunk that runs past the end of the file.  A FORM
  whose form type cannot be read (within the chunk and the file) is
  "No TDDD File".
- An Imagine face is invalid when its first or second edge index is not below
  the edge count, or when one of the (up to four) point indices of those two
  edges is not below the point count.
- Output type 5: the triangles kept for the merged mesh are the corner
  triples handed to the object's intake (accepted, scaled), repeats included,
  of the mesh that reaches the end of the object (a later mesh chunk of the
  same named object replaces an earlier one).
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
if HERE not in sys.path:
    sys.path.insert(0, HERE)
import zorvex_model as zm  # noqa: E402

U32_MAX = 0xFFFFFFFF

# Switches for the open readings above (chunked_fuzz.py can flip them to see
# which reading the binary takes).
OPTIONS = {
    "iff_body_bound_includes_pad": True,
    "unreadable_count_is_absent": False,
    "progress_over_declared": False,
    "hint_is_declared_count": False,
    "short_first_chunk_is_foreign": False,
    "imagine_check_all_four_points": True,
}


# ---------------------------------------------------------------------------
# Names
# ---------------------------------------------------------------------------


def clean_object_name(name):
    """The name cleaning shared by the 3DS and Imagine readers."""
    i = 0
    while i < len(name) and name[i] in (0x20, 0x22):
        i += 1
    name = name[i:]
    j = len(name)
    while j > 0 and (not (0x21 <= name[j - 1] <= 0x7E) or name[j - 1] == 0x22):
        j -= 1
    name = name[:j]
    if name[:1].isdigit():
        name = b"N" + name
    return bytes(c if (0x30 <= c <= 0x39 or 0x41 <= c <= 0x5A or 0x61 <= c <= 0x7A) else 0x5F
                 for c in name)


# ---------------------------------------------------------------------------
# Writers: output naming for non-RAW input
# ---------------------------------------------------------------------------


def make_writers(run, st):
    """The writers of zorvex_model / scene_model, with the temporary base name
    applied by input and output type together ($$$ only when the output
    extension is the input's own: RAW to 0/1, 3DS to 7, Imagine to 10)."""
    if st.outputType in (7, 10):
        return BinaryWriters(run, st)
    if st.inputType == 0 or st.outputType not in (0, 1):
        return zm.open_writers(run, st)
    # The RAW-model writer renames the base of types 0 and 1 to $$$, which is
    # right for RAW input only; build the RAW output by hand here.
    w = zm.Writers.__new__(zm.Writers)
    w.run, w.st = run, st
    w.raw = w.inc = w.udo = None
    directory, base, _ext = zm.split_path(st.inputFile)
    w.base = base
    w.raw_path = directory + base + b".raw"
    w.raw = run.open_out(w.raw_path, st.inputFile)
    return w


# ---------------------------------------------------------------------------
# Writers of output types 7 (3DS) and 10 (Imagine)
# ---------------------------------------------------------------------------


def single_float(x):
    try:
        return struct.pack("<f", x)
    except OverflowError:
        return struct.pack("<f", float("inf") if x > 0 else float("-inf"))


def chunk3ds(cid, body):
    return struct.pack("<HI", cid, 6 + len(body)) + body


def chunk_iff(cid, body, at):
    """An IFF chunk whose header starts at offset at (the pad byte follows an
    odd end position)."""
    pad = b"\0" if (at + 8 + len(body)) & 1 else b""
    return cid + struct.pack(">I", len(body)) + body + pad


class BinaryWriters:
    """Output types 7 and 10.  The file is built in memory and written when
    the run closes its outputs."""

    def __init__(self, run, st):
        self.run, self.st = run, st
        directory, base, _ext = zm.split_path(st.inputFile)
        t = st.outputType
        if (st.inputType, t) in ((1, 7), (2, 10)):
            base = b"$$$"
        self.base = base
        self.path = directory + base + (b".3ds" if t == 7 else b".obj")
        self.f = run.open_out(self.path, st.inputFile)
        self.parts = []
        if self.f and t == 10:
            self.parts.append(self.root_desc())

    # -- shared --------------------------------------------------------------

    def write_object(self, mesh, fvt, fet, entry, table=None):
        if not self.f:
            return
        if max(mesh.vt.count(), mesh.tt.count(), mesh.et.count()) > 65535:
            raise NotImplementedError("objects beyond 65535 elements are not modelled")
        run, st = self.run, self.st
        if st.verbose:
            run.err(b"Writing %s started ...\n" % self.path)
        entry.name = zm.sanitize(entry.name)
        if st.outputType == 7:
            self.parts.append(self.object_3ds(mesh, entry))
        else:
            self.parts.append(self.object_iff(mesh, entry))
        if st.verbose:
            run.err(b"Writing %s finished       \n" % self.path)

    def close(self):
        if not self.f:
            return
        body = b"".join(self.parts)
        if self.st.outputType == 7:
            data = chunk3ds(0x4D4D, chunk3ds(0x3D3D, body))
        else:
            body += b"TOBJ\0\0\0\0"
            data = b"FORM" + struct.pack(">I", 12 + len(body)) + b"TDDD" + b"OBJ " + \
                struct.pack(">I", len(body)) + body
        self.f.write(data)
        self.f.close()
        self.f = None

    def step(self, i, n):
        if self.st.verbose:
            self.run.progress(i, n)

    # -- 3DS -----------------------------------------------------------------

    def object_3ds(self, mesh, entry):
        nv, nt = mesh.vt.count(), mesh.tt.count()
        pts = []
        for i in range(nv):
            self.step(i, nv)
            pts.append(b"".join(single_float(c) for c in mesh.vt.positions[i]))
        matrix = b"".join(single_float(1.0 if r == c else 0.0) for r in range(4) for c in range(3))
        et = mesh.et
        faces = []
        for i in range(nt):
            self.step(i, nt)
            a, b, c = mesh.tt.vertices[i]
            flags = 0
            for bit, (x, y) in ((4, (a, b)), (2, (b, c)), (1, (c, a))):
                if et.flags[et.find_or_add(x, y)] & 1:
                    flags |= bit
            faces.append(struct.pack("<4H", a, b, c, flags))
        tri = chunk3ds(0x4100,
                       chunk3ds(0x4110, struct.pack("<H", nv) + b"".join(pts)) +
                       chunk3ds(0x4160, matrix) +
                       chunk3ds(0x4120, struct.pack("<H", nt) + b"".join(faces)))
        return chunk3ds(0x4000, entry.name[:10] + b"\0" + tri)

    # -- Imagine ---------------------------------------------------------------

    def fixed(self, v, entry):
        out = b""
        for x in v:
            y = x * 65536
            if y >= 2147483648.0 or y <= -2147483649.0:
                q = 2147483647 if y > 0 else -2147483648
                if not self.clamped:
                    self.clamped = True
                    self.run.err(b"Coordinates clamped in %s\n" % entry.name)
            else:
                q = int(y) if math.isfinite(y) else 0
            out += struct.pack(">i", q)
        return out

    @staticmethod
    def fixed_plain(v):
        return b"".join(struct.pack(">i", int(x * 65536)) for x in v)

    def header_chunks(self, name, posi):
        # every chunk here has an even length, so positions stay even
        return (chunk_iff(b"NAME", name[:18].ljust(18, b"\0"), 0) +
                chunk_iff(b"SHP2", struct.pack(">HH", 2, 0), 0) +
                chunk_iff(b"POSI", posi, 0) +
                chunk_iff(b"AXIS", self.fixed_plain((1, 0, 0)) + self.fixed_plain((0, 1, 0)) +
                          self.fixed_plain((0, 0, 1)), 0) +
                chunk_iff(b"SIZE", self.fixed_plain((32, 32, 32)), 0))

    def root_desc(self):
        body = self.header_chunks(b"MAIN_AXIS", self.fixed_plain((0, 0, 0)))
        return chunk_iff(b"DESC", body, 0)

    def object_iff(self, mesh, entry):
        st = self.st
        self.clamped = False
        centre = tuple((entry.bmin[k] + entry.bmax[k]) * 0.5 for k in range(3))
        body = self.header_chunks(entry.name, self.fixed(centre, entry))
        vt, tt, et = mesh.vt, mesh.tt, mesh.et
        nv, ne, nt = vt.count(), et.count(), tt.count()

        def chunk(cid, count, items):
            nonlocal body
            data = [struct.pack(">H", count & 0xFFFF)]
            for i in range(count):
                self.step(i, count)
                data.append(items(i))
            body += chunk_iff(cid, b"".join(data), len(body))

        chunk(b"PNTS", nv, lambda i: self.fixed(vt.positions[i], entry))
        chunk(b"EDGE", ne, lambda i: struct.pack(">HH", *et.vertices[i]))
        if st.edgeAngle > 0:
            def flag(i):
                f = 0x0F
                if et.flags[i] & 1:
                    f |= 0x40
                t0, t1 = et.triangles[i]
                if st.smoothAngle <= 0 or t0 == -1 or t1 == -1:
                    sharp = True
                else:
                    n0 = zm.triangle_normal(*mesh.corners(t0))
                    n1 = zm.triangle_normal(*mesh.corners(t1))
                    sharp = abs(zm.v_angle(n0, n1)) > st.smoothAngle
                if sharp:
                    f |= 0x80
                return bytes([f])
            chunk(b"EFLG", ne, flag)
        chunk(b"FACE", nt, lambda i: struct.pack(">3H", *tt.edges[i]))
        chunk(b"CLST", nt, lambda i: b"\xff\xff\xff")
        chunk(b"RLST", nt, lambda i: b"\0\0\0")
        chunk(b"TLST", nt, lambda i: b"\0\0\0")
        body += chunk_iff(b"PRP1", b"\0\0\0\0" + (b"\0\x02\x01\0" if st.edgeAngle > 0 else b"\0\0\x01\0"),
                          len(body))
        return chunk_iff(b"DESC", body, 0) + b"TOBJ\0\0\0\0"


# ---------------------------------------------------------------------------
# The per-object tail shared by both readers
# ---------------------------------------------------------------------------


class Reader:
    """State shared by the two readers: the run, settings, writers, object
    counter and, for output type 5, the triangles kept for the merged mesh."""

    def __init__(self, run, st, data):
        self.run = run
        self.st = st
        self.data = data
        self.size = len(data)
        self.counter = 0
        self.writers = None
        self.kept = []          # (object number, p0, p1, p2)
        self.kept_name = None
        self.contributors = 0

    # -- triangles of one object -------------------------------------------

    def add_triangles(self, obj, triples, progress_count=None):
        """Intake of one mesh: triples is a list of (face index, corners or
        None for an invalid face); with progress_count, each face shows its
        progress first.  Fills obj."""
        run, st = self.run, self.st
        obj.entry.first = True
        obj.accepted = []
        s = st.sizing
        for i, corners in triples:
            if progress_count is not None:
                run.progress(i, progress_count)
            if corners is None:
                run.err(b"Removing invalid tri %d\n" % i)
                continue
            p0, p1, p2 = (zm.v_scale(p, s) for p in corners)
            if zm.is_degenerate(p0, p1, p2):
                run.err(b"Removing degenerate tri %d\n" % i)
            elif not (zm.finite3(p0) and zm.finite3(p1) and zm.finite3(p2)):
                run.err(b"Removing invalid tri %d\n" % i)
            else:
                obj.mesh.add_triangle(p0, p1, p2)
                obj.accepted.append((p0, p1, p2))
                obj.entry.grow(p0)
                obj.entry.grow(p1)
                obj.entry.grow(p2)
        obj.entry.count = obj.mesh.tt.count()

    def finish_object(self, obj):
        run, st = self.run, self.st
        mesh = obj.mesh
        if mesh is not None and obj.entry.count > 0:
            entry = obj.entry
            if st.verbose:
                zm.report_object(run, entry)
            if st.outputType == 5:
                if self.kept_name is None:
                    self.kept_name = entry.name
                for p0, p1, p2 in obj.accepted:
                    self.kept.append((self.contributors, p0, p1, p2))
                self.contributors += 1
            else:
                if st.unifyMesh:
                    zm.unify_mesh(run, mesh, st)
                fvt = zm.VertexTable(entry.count)
                fet = zm.EdgeTable(entry.count)
                zm.reduce_edges(run, mesh, fvt, fet, st)
                self.writers.write_object(mesh, fvt, fet, entry)
            if st.verbose:
                run.err(b"Cleanup       \n")
        else:
            if st.verbose:
                run.err(b"Cleanup       \n")

    def write_merged(self):
        """Output type 5: the kept triangles of all objects as one mesh."""
        run, st = self.run, self.st
        if not self.kept:
            return
        mesh = zm.Mesh(len(self.kept))
        mesh.sources = []       # 1 + the number of the contributing object
        entry = zm.Entry(0)
        entry.name = self.kept_name
        for obj_no, p0, p1, p2 in self.kept:
            before = mesh.tt.count()
            mesh.add_triangle(p0, p1, p2)
            if mesh.tt.count() > before:
                mesh.sources.append(obj_no + 1)
            entry.grow(p0)
            entry.grow(p1)
            entry.grow(p2)
        entry.count = mesh.tt.count()
        if st.verbose:
            zm.report_object(run, entry)
        self.writers.write_object(mesh, None, None, entry, None)
        if st.verbose:
            run.err(b"Cleanup       \n")

    def open_outputs(self):
        self.writers = make_writers(self.run, self.st)
        if self.st.verbose:
            self.run.err(b"Parsing %s started ...      \n" % self.st.inputFile)

    def close_outputs(self):
        if self.st.verbose:
            self.run.err(b"Parsing finished       \n")
        if self.st.outputType == 5:
            self.write_merged()
        self.writers.close()


class InputObject:
    def __init__(self, index):
        self.entry = zm.Entry(index)
        self.entry.name = b""
        self.mesh = None
        self.accepted = []


# ---------------------------------------------------------------------------
# 3DS
# ---------------------------------------------------------------------------


class Chunk:
    __slots__ = ("start", "id", "length", "end")

    def __init__(self, start, cid, length, end):
        self.start, self.id, self.length, self.end = start, cid, length, end


class Reader3ds(Reader):

    def header(self, pos):
        if pos + 6 > self.size:
            return None
        cid, length = struct.unpack_from("<HI", self.data, pos)
        return Chunk(pos, cid, length, pos + length)

    def walk(self, parent, pos, dispatch):
        while True:
            h = self.header(pos)
            if h is None or h.length < 6 or h.end > U32_MAX or h.end > parent.end:
                return
            dispatch(h)
            pos = h.end
            if h.id == 0 or h.length == 0:
                return

    def limit(self, h):
        return min(h.end, self.size)

    def read(self):
        run = self.run
        h = self.header(0)
        if h is None or h.id != 0x4D4D or (OPTIONS["short_first_chunk_is_foreign"] and
                                           (h.length < 6 or h.end > U32_MAX)):
            run.err(b"No .3DS File\n")
            raise zm.Exit(1)
        self.open_outputs()
        self.walk(h, 6, self.main_child)
        self.close_outputs()

    def main_child(self, h):
        if h.id == 0x3D3D:
            self.walk(h, h.start + 6, self.editor_child)

    def editor_child(self, h):
        if h.id == 0x4000:
            self.named_object(h)

    def named_object(self, h):
        run = self.run
        lim = self.limit(h)
        pos = h.start + 6
        buf = bytearray()
        while pos < lim and len(buf) < 80:
            b = self.data[pos]
            pos += 1
            if b == 0:
                break
            buf.append(b)
        name = clean_object_name(bytes(buf))
        obj = InputObject(self.counter)
        self.counter += 1
        obj.entry.name = name
        run.err(b"Working on: %s\n" % name)
        self.walk(h, pos, lambda c: self.mesh_chunk(c, obj) if c.id == 0x4100 else None)
        self.finish_object(obj)

    def read_array(self, h, width):
        """(declared count, entries' start offsets) or None when the count
        cannot be read."""
        lim = self.limit(h)
        p = h.start + 6
        if p + 2 > lim:
            return None
        n = struct.unpack_from("<H", self.data, p)[0]
        k = min(n, max(0, lim - p - 2) // width)
        return n, [p + 2 + width * i for i in range(k)]

    def progress_loop(self, arr):
        n, offs = arr
        count = n if OPTIONS["progress_over_declared"] else len(offs)
        for i in range(len(offs)):
            self.run.progress(i, count)

    def mesh_chunk(self, h, obj):
        state = {"points": None, "faces": None}

        def child(c):
            if c.id == 0x4110:
                arr = self.read_array(c, 12)
                if arr is None:
                    if not OPTIONS["unreadable_count_is_absent"]:
                        state["points"] = (0, [])
                    return
                self.progress_loop(arr)
                n, offs = arr
                pts = [tuple(float(x) for x in struct.unpack_from("<fff", self.data, o)) for o in offs]
                state["points"] = (n, pts)
            elif c.id == 0x4120:
                arr = self.read_array(c, 8)
                if arr is None:
                    if not OPTIONS["unreadable_count_is_absent"]:
                        state["faces"] = (0, [])
                    return
                self.progress_loop(arr)
                n, offs = arr
                state["faces"] = (n, [struct.unpack_from("<HHH", self.data, o) for o in offs])

        self.walk(h, h.start + 6, child)
        obj.mesh = None
        obj.accepted = []
        obj.entry.count = 0
        if state["faces"] is None:
            return
        pn, pts = state["points"] if state["points"] is not None else (0, [])
        fn, faces = state["faces"]
        hint = pn if OPTIONS["hint_is_declared_count"] else len(pts)
        obj.mesh = zm.Mesh(hint)
        nf = fn if OPTIONS["progress_over_declared"] else len(faces)
        triples = []
        for i, (a, b, c) in enumerate(faces):
            if a < len(pts) and b < len(pts) and c < len(pts):
                triples.append((i, (pts[a], pts[b], pts[c])))
            else:
                triples.append((i, None))
        self.add_triangles(obj, triples, nf)


# ---------------------------------------------------------------------------
# Imagine TDDD
# ---------------------------------------------------------------------------


def _id(s):
    return struct.unpack(">I", s)[0]


FORM, TDDD, OBJ_, DESC, NAME, PNTS, EDGE, FACE = (
    _id(b"FORM"), _id(b"TDDD"), _id(b"OBJ "), _id(b"DESC"), _id(b"NAME"),
    _id(b"PNTS"), _id(b"EDGE"), _id(b"FACE"))


class ReaderTddd(Reader):

    def header(self, pos):
        if pos + 8 > self.size:
            return None
        cid, length = struct.unpack_from(">II", self.data, pos)
        size = 8 + length + (length & 1)
        return Chunk(pos, cid, length, pos + size)

    def walk(self, parent, pos, dispatch):
        while True:
            h = self.header(pos)
            if h is None or h.end > U32_MAX or h.end > parent.end:
                return
            dispatch(h)
            pos = h.end

    def limit(self, h):
        end = h.end if OPTIONS["iff_body_bound_includes_pad"] else h.start + 8 + h.length
        return min(end, self.size)

    def read(self):
        run = self.run
        h = self.header(0)
        if h is None or h.id != FORM:
            run.err(b"No .OBJ File\n")
            raise zm.Exit(1)
        if 12 > self.limit(h) or _id(self.data[8:12]) != TDDD:
            run.err(b"No TDDD File\n")
            raise zm.Exit(1)
        self.open_outputs()
        self.walk(h, 12, self.form_child)
        self.close_outputs()

    def form_child(self, h):
        if h.id == OBJ_:
            self.walk(h, h.start + 8, self.obj_child)

    def obj_child(self, h):
        if h.id == DESC:
            self.desc(h)

    def read_array(self, h, width):
        lim = self.limit(h)
        p = h.start + 8
        if p + 2 > lim:
            return None
        n = struct.unpack_from(">H", self.data, p)[0]
        k = min(n, max(0, lim - p - 2) // width)
        return n, [p + 2 + width * i for i in range(k)]

    def desc(self, h):
        run, st = self.run, self.st
        obj = InputObject(self.counter)
        self.counter += 1
        state = {"name": b"", PNTS: None, EDGE: None, FACE: None}
        fmt = {PNTS: (">iii", 12), EDGE: (">HH", 4), FACE: (">HHH", 6)}

        def child(c):
            if c.id == NAME:
                lim = self.limit(c)
                pos = c.start + 8
                buf = bytearray()
                while pos < lim and len(buf) < 18:
                    b = self.data[pos]
                    pos += 1
                    if b == 0:
                        break
                    buf.append(b)
                name = clean_object_name(bytes(buf[:17]))
                state["name"] = name
                run.err(b"Working on: %s\n" % name)
            elif c.id in fmt:
                f, width = fmt[c.id]
                arr = self.read_array(c, width)
                if arr is None:
                    if not OPTIONS["unreadable_count_is_absent"]:
                        state[c.id] = (0, [])
                    return
                n, offs = arr
                count = n if OPTIONS["progress_over_declared"] else len(offs)
                items = []
                for i, o in enumerate(offs):
                    run.progress(i, count)
                    items.append(struct.unpack_from(f, self.data, o))
                if c.id == PNTS:
                    items = [tuple(x * (1.0 / 65536) for x in v) for v in items]
                state[c.id] = (n, items)

        self.walk(h, h.start + 8, child)
        obj.entry.name = state["name"]
        if state[PNTS] is not None:
            pts = state[PNTS][1]
            edges = state[EDGE][1] if state[EDGE] is not None else []
            faces = state[FACE][1] if state[FACE] is not None else []
            fn = state[FACE][0] if state[FACE] is not None else 0
            hint = fn if OPTIONS["hint_is_declared_count"] else len(faces)
            obj.mesh = zm.Mesh(hint)
            np_, ne = len(pts), len(edges)
            triples = []
            for i, f in enumerate(faces):
                e0, e1 = f[0], f[1]
                if e0 >= ne or e1 >= ne:
                    triples.append((i, None))
                    continue
                u, v = edges[e0]
                x, y = edges[e1]
                w = y if (x == u or x == v) else x
                used = (u, v, x, y) if OPTIONS["imagine_check_all_four_points"] else (u, v, w)
                if any(k >= np_ for k in used):
                    triples.append((i, None))
                    continue
                triples.append((i, (pts[u], pts[v], pts[w])))
            self.add_triangles(obj, triples)
        self.finish_object(obj)


# ---------------------------------------------------------------------------
# The program
# ---------------------------------------------------------------------------


def run(args, cwd):
    """Run the program on args (list of bytes) in directory cwd.
    Returns (stdout without the title line, stderr, exit status)."""
    if isinstance(cwd, str):
        cwd = os.fsencode(cwd)
    r = zm.Run(cwd)
    try:
        st = zm.Settings()
        if zm.parse_command_line(r, args, st) or zm.finish_settings(st):
            for line in zm.USAGE_LINES:
                r.out(line)
            raise zm.Exit(1)
        if st.inputType == 0:
            return zm.run(args, cwd)
        zm.apply_input_extension(st)
        if st.verbose:
            r.err(zm.INPUT_ECHO[st.inputType])
            r.err(zm.OUTPUT_ECHO[st.outputType])
            r.err(b"Smooth Angle " + zm.lf(st.smoothAngle) + b"\n")
            r.err(b"Edge   Angle " + zm.lf(st.edgeAngle) + b"\n")
            r.err(b"Radius       " + zm.lf(st.radius) + b"\n")
            r.err(b"Sizing       " + zm.lf(st.sizing) + b"\n")
            r.err(zm.SWAP_ECHO[st.swapMode])
        zm.reject_irregular_input(r, st)
        if st.outputType not in supported_output_types():
            raise NotImplementedError("output type %d is not modelled" % st.outputType)
        data = r.read_file(st.inputFile)
        if data is None:
            r.out(b"File not found\n")
            raise zm.Exit(1)
        reader = (Reader3ds if st.inputType == 1 else ReaderTddd)(r, st, data)
        reader.read()
        status = 1 if r.failed_output else 0
    except zm.Exit as e:
        status = e.status
    if status == 0:
        r.commit()
    return bytes(r.stdout), bytes(r.stderr), status


def supported_output_types():
    try:
        zm.scene_model()
    except (ImportError, AttributeError):
        return (0, 1, 2)
    return tuple(range(13))


if __name__ == "__main__":
    sys.exit(zm.main(run))
