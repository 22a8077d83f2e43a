#!/usr/bin/env python3
"""Reference model of zorvex's RAW conversion, written from the documented
behaviour only (no code shared with the C++ sources).

Covers: the command line, RAW input (input type 0), and output types 0 (RAW),
1 (smoothed RAW) and 2 (POV-Ray include + Moray UDO); the other text output
types (3, 4, 5, 6, 8, 9, 11, 12) are handed to scene_model.py.

Use as a library:   run(args, cwd) -> (stdout_after_title, stderr, status)
                    (args are bytes; output files are written below cwd)
or as a program:    zorvex_model.py [options] file
                    (runs in the current directory; prints a placeholder
                    title line first, like the real program prints its own)

Standard library only.
"""

import copy
import io
import math
import os
import stat
import struct
import sys

# Words POV-Ray refuses as a declared name; a cleaned object name equal to one
# of them gets "N" in front in the include and in the UDO object sections.
POV_RESERVED = frozenset("""
aa_level aa_threshold abs absorption accuracy acos acosh adaptive
adc_bailout agate agate_turb albedo all all_intersections alpha altitude
always_sample ambient ambient_light angle anisotropy aoi aperture append
arc_angle area_illumination area_light array asc ascii asin asinh
assumed_gamma atan atan2 atanh autostop average b_spline background
bezier_spline bicubic_patch bitwise_and bitwise_or bitwise_xor black_hole
blob blue blur_samples bmp bokeh bounded_by box boxed bozo break brick
brick_size brightness brilliance bump_map bump_size bumps camera case
caustics ceil cells charset checker chr circular clipped_by clock clock_on
collect color color_map colour colour_map component composite concat cone
confidence conic_sweep conserve_energy contained_by control0 control1 coords
cos cosh count crackle crand cube cubic cubic_spline cubic_wave
cutaway_textures cylinder cylindrical datetime debug declare default defined
degrees density density_file density_map dents deprecated df3 difference
diffuse dimension_size dimensions direction disc dispersion
dispersion_samples dist_exp distance div double_illuminate dtag eccentricity
else elseif emission end error error_bound evaluate exp expand_thresholds
exponent exr exterior extinction face_indices facets fade_color fade_colour
fade_distance fade_power falloff falloff_angle false fclose file_exists
filter finish fisheye flatness flip floor focal_point fog fog_alt fog_offset
fog_type fopen for form frequency fresnel function gamma gather gif
global_lights global_settings gradient granite gray gray_threshold green hdr
height_field hexagon hf_gray_16 hierarchy hollow hypercomplex if ifdef iff
ifndef image_map image_pattern importance include inside inside_vector int
interior interior_texture internal interpolate intersection intervals
inverse ior irid irid_wavelength isosurface jitter jpeg julia julia_fractal
lambda lathe leopard light_group light_source linear_spline linear_sweep ln
load_file local location log look_at looks_like low_error_factor macro
magnet major_radius mandel map_type marble material material_map matrix max
max_extent max_gradient max_intersections max_iteration max_sample max_trace
max_trace_level maximum_reuse media media_attenuation media_interaction
merge mesh mesh2 mesh_camera metallic method metric min min_extent
minimum_reuse mm_per_unit mod mortar natural_spline nearest_count no
no_bump_scale no_image no_radiosity no_reflection no_shadow noise_generator
normal normal_indices normal_map normal_vectors now number_of_sides
number_of_tiles number_of_waves object octaves off offset omega omnimax on
once onion open orient orientation orthographic ovus panoramic parallel
parametric pass_through pattern pavement perspective pgm phase phong
phong_size photons pi pigment pigment_map pigment_pattern planar plane png
point_at poly poly_wave polygon polynomial pot pow ppm precision precompute
premultiplied pretrace_end pretrace_start prism prod projected_through pwr
quadratic_spline quadric quartic quaternion quick_color quick_colour quilted
radial radians radiosity radius rainbow ramp_wave rand range ratio read
reciprocal recursion_limit red reflection reflection_exponent refraction
render repeat rgb rgbf rgbft rgbt right ripples rotate roughness samples
save_file scale scallop_wave scattering seed select shadowless sin sine_wave
sinh sint16be sint16le sint32be sint32le sint8 size sky sky_sphere slice
slope slope_map smooth smooth_triangle solid sor spacing specular sphere
sphere_sweep spherical spiral1 spiral2 spline split_union spotlight spotted
sqr sqrt square srgb srgbf srgbft srgbt statistics steps str strcmp strength
strlen strlwr strupr sturm substr subsurface sum superellipsoid switch sys t
tan tanh target text texture texture_list texture_map tga thickness
threshold tiff tightness tile2 tiles tiling tolerance toroidal torus trace
transform translate translucency transmit triangle triangle_wave triangular
true ttf turb_depth turbulence type u u_steps uint16be uint16le uint8
ultra_wide_angle undef union up use_alpha use_color use_colour use_index
utf8 uv_indices uv_mapping uv_vectors v v_steps val variance vaxis_rotate
vcross vdot version vertex_vectors vlength vnormalize vrotate vstr
vturbulence warning warp water_level waves while width wood wrinkles write x
xyz y yes z
""".split())

WHITESPACE = b" \t\n\v\f\r"
HEXDIGITS = b"0123456789abcdefABCDEF"
DIGITS = b"0123456789"

USAGE_LINES = [
    b"Usage:    xxxx [options]\n",
    b"Example:  chess.raw /s70.0 /e30.0\n",
    b"Options:  /svalue (value = Smoothing Angle in degree, default 70.0\xf8)\n",
    b"          /evalue (value = Edge Detect Angle in degree, default 1.0\xf8)\n",
    b"          /rvalue (value = radius for wire/blob, default 1.0)\n",
    b"          /v(Verbose on)\n",
    b"          /u(Unify Mesh on)\n",
    b"          /j(write absolute path to udo/inc file)\n",
    b"          /xvalue (val = sizingvalue)\n",
    b"          /tvalue (val = Swapmode)\n",
    b"             val = 0 normal (default)\n",
    b"             val = 1 swap X <-> Y\n",
    b"             val = 2 swap X <-> Z\n",
    b"             val = 3 swap Y <-> Z\n",
    b"          /ivalue (val = Inputtype)\n",
    b"             val = 0 RAW(default)\n",
    b"             val = 1 3DS <3D Studio>\n",
    b"             val = 2 OBJ <Imagine Object>\n",
    b"             val = 3 OBJ <Wavefront Object>\n",
    b"             val = 4 STL <Stereolithography>\n",
    b"             val = 5 GLTF <glTF 2.0, .gltf or .glb>\n",
    b"             val = 6 PLY <Polygon File Format>\n",
    b"          /ovalue (val = Outputtype)\n",
    b"             val = 0 RAW\n",
    b"             val = 1 Smoothed RAW\n",
    b"             val = 2 UDO + POV/INC <Moray/Povray>(default)\n",
    b"             val = 3 UDO + POLY/INC <Moray/Polyray>\n",
    b"             val = 4 ASC <3DStudio>\n",
    b"             val = 5 OBT <HighLight>\n",
    b"             val = 6 RPL <Real3D Macro>\n",
    b"             val = 7 3DS <3D Studio Binary>\n",
    b"             val = 8 UDO + POV/INC <Moray/Povray>(Wire)\n",
    b"             val = 9 UDO + POV/INC <Moray/Povray>(Blob Wire)\n",
    b"             val = 10 OBJ <Imagine Object>\n",
    b"             val = 11 RWX <RenderWare Object>\n",
    b"             val = 12 WRL <VRML Object>\n",
    b"             val = 13 OBJ <Wavefront Object>\n",
    b"             val = 14 STL <Stereolithography Binary>\n",
    b"             val = 15 GLB <glTF 2.0 Binary>\n",
    b"             val = 16 UDO + POV/INC <Moray/Povray>(Mesh2)\n",
    b"             val = 17 PLY <Polygon File Format Binary>\n",
    b"          --output-dir=DIR, --help, --version, --\n",
]

OUTPUT_ECHO = [
    b"RAW Output\n", b"Smoothed RAW Output\n", b"POV/UDO Output\n",
    b"POLY/UDO Output\n", b"ASC Output\n", b"OBT Output\n", b"RPL Output\n",
    b"3DS Output\n", b"POV/UDO (Wire) Output\n", b"POV/UDO (Blob) Output\n",
    b"OBJ (Imagine) Output\n", b"RWX Output\n", b"WRL Output\n",
    b"OBJ (Wavefront) Output\n", b"STL Output\n", b"GLB Output\n", b"POV/UDO (Mesh2) Output\n",
    b"PLY Output\n",
]
INPUT_ECHO = [b"RAW Input\n", b"3DS Input\n", b"OBJ (Imagine) Input\n", b"OBJ (Wavefront) Input\n", b"STL Input\n",
              b"GLTF Input\n", b"PLY Input\n"]
SWAP_ECHO = [b"No swap\n", b"Swap X <-> Y\n", b"Swap X <-> Z\n", b"Swap Y <-> Z\n"]

# ---------------------------------------------------------------------------
# Number scanning and printing, as the C library does it ("%lf", "%d").
# ---------------------------------------------------------------------------


def scan_mantissa(s, j, digits):
    """Digits with at most one point from j: (end, whether a digit was seen)."""
    seen_digit = False
    seen_point = False
    while j < len(s):
        if s[j] in digits:
            seen_digit = True
        elif s[j] == 0x2E and not seen_point:
            seen_point = True
        else:
            break
        j += 1
    return j, seen_digit


def scan_exponent(s, j, markers):
    """An exponent from j: (end, its digits or b"", negative). Like glibc, a
    marker without digits is taken all the same."""
    if j >= len(s) or s[j] not in markers:
        return j, b"", False
    j += 1
    negative = False
    if j < len(s) and s[j] in b"+-":
        negative = s[j] == 0x2D
        j += 1
    k = j
    while j < len(s) and s[j] in DIGITS:
        j += 1
    return j, s[k:j], negative


def scan_double(s, i):
    """One "%lf" conversion of s (bytes) from position i.

    Returns (value, next position), or None when no number could be read.
    Mirrors glibc: the characters are taken greedily while they can still be
    part of a number; a dangling exponent ("1e", "1e+") is consumed and
    ignored; "infin" is a failure; "nan(" stops before the parenthesis.
    """
    n = len(s)
    while i < n and s[i] in WHITESPACE:
        i += 1
    if i >= n:
        return None
    neg = False
    if s[i] in b"+-":
        neg = s[i] == 0x2D
        i += 1
    if i >= n:
        return None
    c = s[i]
    if c in b"nN":
        if s[i + 1:i + 3].lower() == b"an":
            v = float("nan")
            return (-v if neg else v), i + 3
        return None
    if c in b"iI":
        if s[i + 1:i + 3].lower() != b"nf":
            return None
        i += 3
        if i < n and s[i] in b"iI":
            if s[i:i + 5].lower() != b"inity":
                return None
            i += 5
        v = float("inf")
        return (-v if neg else v), i
    if c == 0x30 and i + 1 < n and s[i + 1] in b"xX":
        j = i + 2
        if j >= n or not (s[j] in HEXDIGITS or s[j] == 0x2E):
            return None
        mant_start = j
        j, seen_digit = scan_mantissa(s, j, HEXDIGITS)
        mant = s[mant_start:j].decode("ascii")
        exp = 0
        if seen_digit:
            j, exp_digits, eneg = scan_exponent(s, j, b"pP")
            if exp_digits:
                exp = -int(exp_digits) if eneg else int(exp_digits)
        if not seen_digit:
            v = 0.0
        else:
            if mant.endswith("."):
                mant = mant + "0"
            if mant.startswith("."):
                mant = "0" + mant
            exp = max(min(exp, 100000), -100000)
            try:
                v = float.fromhex("0x" + mant + "p" + str(exp))
            except OverflowError:
                v = float("inf")
        return (-v if neg else v), j
    j, seen_digit = scan_mantissa(s, i, DIGITS)
    if not seen_digit:
        return None
    text = s[i:j].decode("ascii")
    j, exp_digits, eneg = scan_exponent(s, j, b"eE")
    if exp_digits:
        text += ("e-" if eneg else "e") + exp_digits.decode("ascii")
    v = float(text)
    return (-v if neg else v), j


def scan_doubles(s, limit):
    """Like sscanf(s, "%lf %lf ...") with limit conversions: the numbers read."""
    out = []
    i = 0
    while len(out) < limit:
        r = scan_double(s, i)
        if r is None:
            break
        out.append(r[0])
        i = r[1]
    return out


def scan_int(s):
    """One "%d" conversion (glibc: strtol, then stored into an int)."""
    n = len(s)
    i = 0
    while i < n and s[i] in WHITESPACE:
        i += 1
    neg = False
    if i < n and s[i] in b"+-":
        neg = s[i] == 0x2D
        i += 1
    j = i
    while j < n and s[j] in DIGITS:
        j += 1
    if j == i:
        return None
    v = int(s[i:j])
    if neg:
        v = -v
    v = max(min(v, 2**63 - 1), -(2**63))
    v &= 0xFFFFFFFF
    if v >= 2**31:
        v -= 2**32
    return v


def sign_bit(x):
    return struct.pack("<d", x)[7] >= 0x80


def lf(x):
    """"%lf" of one double, as printf writes it."""
    if x != x:
        return b"-nan" if sign_bit(x) else b"nan"
    if x in (float("inf"), float("-inf")):
        return b"-inf" if x < 0 else b"inf"
    return (b"%f" % x)


def vec_text(v, mode):
    sep = {0: b" ", 1: b",", 2: b"\t"}.get(mode, b",")
    return lf(v[0]) + sep + lf(v[1]) + sep + lf(v[2])


# ---------------------------------------------------------------------------
# Vector arithmetic
# ---------------------------------------------------------------------------

TOL = 1e-06


def v_equal(a, b):
    return abs(a[0] - b[0]) < TOL and abs(a[1] - b[1]) < TOL and abs(a[2] - b[2]) < TOL


def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_scale(v, s):
    return (v[0] * s, v[1] * s, v[2] * s)


def v_length(v):
    return math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])


def v_normalize(v):
    n = v_length(v)
    if n <= 0:
        return v
    return v_scale(v, 1.0 / n)


def v_dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def v_cross(a, b):
    return (a[1] * b[2] - a[2] * b[1],
            a[2] * b[0] - a[0] * b[2],
            a[0] * b[1] - a[1] * b[0])


def v_angle(a, b):
    p = v_length(a) * v_length(b)
    if p == 0:
        return 0.0
    c = v_dot(a, b) / p
    if c <= -1.0:
        return 180.0
    if c >= 1.0:
        return 0.0
    return math.acos(c) * 57.29577951308232


def _scaled_below_one(vectors):
    top = max(abs(c) for v in vectors for c in v)
    e = math.frexp(top)[1]
    return [tuple(math.ldexp(c, -e) for c in v) for v in vectors]


def triangle_normal(p0, p1, p2):
    e1 = v_sub(p1, p0)
    e2 = v_sub(p2, p0)
    n = v_cross(e2, e1)
    if v_length(n) <= sys.float_info.max or not (finite3(p0) and finite3(p1) and finite3(p2)):
        return v_normalize(n)
    # Finite corners whose edges or cross product overflow: the direction
    # from corners, then edges, scaled by powers of two to below 1.
    q = _scaled_below_one([p0, p1, p2])
    edges = [v_sub(q[1], q[0]), v_sub(q[2], q[0])]
    if max(abs(c) for v in edges for c in v) == 0:
        return (0.0, 0.0, 0.0)
    edges = _scaled_below_one(edges)
    return v_normalize(v_cross(edges[1], edges[0]))


def is_degenerate(p0, p1, p2):
    a = v_sub(p0, p2)
    b = v_sub(p1, p2)
    return v_length(v_cross(a, b)) < 1e-08


def finite3(p):
    return math.isfinite(p[0]) and math.isfinite(p[1]) and math.isfinite(p[2])


# ---------------------------------------------------------------------------
# Hashed tables
# ---------------------------------------------------------------------------


def hash_bytes(seed, data, size):
    h = seed
    for byte in data:
        h = (byte + h * 31) & 0xFFFFFFFF
    return h % size


def u32(n):
    return n & 0xFFFFFFFF


class VertexTable:
    def __init__(self, hint):
        n = hint if hint else 1
        self.hash_size = u32(u32(2 * n) * 7) // 10
        if self.hash_size == 0:
            self.hash_size = 1  # never happens for n >= 1
        self.positions = []
        self.tri_lists = []   # most recent last; walked backwards
        self.buckets = {}

    def bucket_of(self, p):
        h = hash_bytes(0, struct.pack("<d", p[0]), self.hash_size)
        h = hash_bytes(h, struct.pack("<d", p[1]), self.hash_size)
        return hash_bytes(h, struct.pack("<d", p[2]), self.hash_size)

    def find_or_add(self, p):
        b = self.bucket_of(p)
        chain = self.buckets.setdefault(b, [])
        for idx in reversed(chain):
            if v_equal(self.positions[idx], p):
                return idx
        idx = len(self.positions)
        self.positions.append(p)
        self.tri_lists.append([])
        chain.append(idx)
        return idx

    def add_triangle(self, t, v):
        lst = self.tri_lists[v]
        if t not in lst:
            lst.append(t)

    def triangles_of(self, v):
        return reversed(self.tri_lists[v])

    def count(self):
        return len(self.positions)


class TriangleTable:
    def __init__(self, hint):
        n = hint if hint else 1
        self.hash_size = u32(2 * n)
        self.vertices = []
        self.edges = []
        self.buckets = {}

    @staticmethod
    def key(a, b, c):
        if a > b:
            a, b = b, a
        if b > c:
            b, c = c, b
        if a > b:
            a, b = b, a
        return (a, b, c)

    def find_or_add(self, a, b, c):
        k = self.key(a, b, c)
        h = hash_bytes(0, struct.pack("<i", k[0]), self.hash_size)
        h = hash_bytes(h, struct.pack("<i", k[1]), self.hash_size)
        h = hash_bytes(h, struct.pack("<i", k[2]), self.hash_size)
        chain = self.buckets.setdefault(h, [])
        for idx in reversed(chain):
            if self.key(*self.vertices[idx]) == k:
                return idx
        idx = len(self.vertices)
        self.vertices.append([a, b, c])
        self.edges.append(None)
        chain.append(idx)
        return idx

    def flip(self, t):
        v = self.vertices[t]
        v[0], v[1] = v[1], v[0]

    def count(self):
        return len(self.vertices)


class EdgeTable:
    def __init__(self, hint):
        n = hint if hint else 1
        self.hash_size = u32(3 * n)
        self.vertices = []
        self.triangles = []
        self.flags = []
        self.buckets = {}

    def find_or_add(self, a, b):
        k = (a, b) if a <= b else (b, a)
        h = hash_bytes(0, struct.pack("<i", k[0]), self.hash_size)
        h = hash_bytes(h, struct.pack("<i", k[1]), self.hash_size)
        chain = self.buckets.setdefault(h, [])
        for idx in reversed(chain):
            x, y = self.vertices[idx]
            if ((x, y) if x <= y else (y, x)) == k:
                return idx
        idx = len(self.vertices)
        self.vertices.append((a, b))
        self.triangles.append([-1, -1])
        self.flags.append(0)
        chain.append(idx)
        return idx

    def add_triangle(self, t, e):
        slots = self.triangles[e]
        if slots[0] == -1:
            slots[0] = t
        else:
            slots[1] = t

    def count(self):
        return len(self.vertices)


class Mesh:
    def __init__(self, hint):
        self.vt = VertexTable(hint)
        self.tt = TriangleTable(hint)
        self.et = EdgeTable(hint)

    def corners(self, t):
        a, b, c = self.tt.vertices[t]
        p = self.vt.positions
        return p[a], p[b], p[c]

    def add_triangle(self, p0, p1, p2):
        vt, tt, et = self.vt, self.tt, self.et
        a = vt.find_or_add(p0)
        b = vt.find_or_add(p1)
        c = vt.find_or_add(p2)
        t = tt.find_or_add(a, b, c)
        e0 = et.find_or_add(a, b)
        e1 = et.find_or_add(b, c)
        e2 = et.find_or_add(c, a)
        vt.add_triangle(t, a)
        vt.add_triangle(t, b)
        vt.add_triangle(t, c)
        tt.edges[t] = (e0, e1, e2)
        et.add_triangle(t, e0)
        et.add_triangle(t, e1)
        et.add_triangle(t, e2)


# ---------------------------------------------------------------------------
# Mesh processing
# ---------------------------------------------------------------------------


def smoothed_normals(mesh, triple, angle):
    pos = mesh.vt.positions
    n = triangle_normal(pos[triple[0]], pos[triple[1]], pos[triple[2]])
    out = []
    for k in range(3):
        acc = (0.0, 0.0, 0.0)
        for u in mesh.vt.triangles_of(triple[k]):
            nu = triangle_normal(*mesh.corners(u))
            if v_angle(n, nu) < angle:
                acc = v_add(acc, nu)
        out.append(v_normalize(acc))
    return out


def segment_intersection(A, B, E, F):
    u = v_normalize(v_sub(B, A))
    w = v_normalize(v_sub(F, E))
    if v_equal(u, w) or v_equal(u, v_scale(w, -1.0)):
        return None
    eps = 1e-09
    drop = None
    if abs(u[0]) < eps and abs(w[0]) < eps:
        drop = 0
    if abs(u[1]) < eps and abs(w[1]) < eps:
        drop = 1
    if abs(u[2]) < eps and abs(w[2]) < eps:
        drop = 2
    if drop is None:
        if abs(u[1] - w[1]) > eps and abs(u[2] - w[2]) > eps:
            drop = 0
        if abs(u[2] - w[2]) > eps and abs(u[0] - w[0]) > eps:
            drop = 1
        if abs(u[0] - w[0]) > eps and abs(u[1] - w[1]) > eps:
            drop = 2
    if drop is None:
        drop = 0
    s, t = {0: (1, 2), 1: (2, 0), 2: (0, 1)}[drop]

    def cross2(p, q):
        return p[s] * q[t] - p[t] * q[s]

    d1 = v_sub(B, A)
    d2 = v_sub(F, E)
    den = cross2(d1, d2)
    if abs(den) < eps:
        return None
    ea = v_sub(E, A)
    lam = cross2(ea, d2) / den
    mu = cross2(ea, d1) / den
    if abs(mu - 1) < eps:
        mu = 2
    if abs(lam - 1) < eps:
        lam = 2
    if abs(mu) < eps:
        mu = -1
    if abs(lam) < eps:
        lam = -1
    if 0 < mu < 1 and 0 < lam < 1:
        return (A[0] + lam * d1[0], A[1] + lam * d1[1], A[2] + lam * d1[2])
    return None


def median_intersection(p0, p1, p2):
    m01 = v_scale(v_add(p0, p1), 0.5)
    m02 = v_scale(v_add(p0, p2), 0.5)
    return segment_intersection(p2, m01, p1, m02)


def rotate_triple(r):
    r[0], r[1], r[2] = r[1], r[2], r[0]


def orient_neighbour(mesh, v, ref, tri):
    r = list(mesh.tt.vertices[ref])
    q = list(mesh.tt.vertices[tri])
    for x in (r, q):
        if x[1] == v:
            rotate_triple(x)
        if x[2] == v:
            rotate_triple(x)
            rotate_triple(x)
    if r[1] == q[1] or r[2] == q[2]:
        mesh.tt.flip(tri)


def unify_mesh(run, mesh, settings):
    tt, et = mesh.tt, mesh.et
    count = tt.count()
    if count == 0:
        return
    seed = None
    best = None
    for t in range(count):
        ref = median_intersection(*mesh.corners(t))
        if ref is not None and (seed is None or ref[2] > best[2]):
            seed = t
            best = ref
    if seed is None:
        seed = 0
    n = triangle_normal(*mesh.corners(seed))
    if n[2] > 0:
        tt.flip(seed)
    marks = [0] * count
    marks[seed] = 1
    verbose = settings.verbose
    if verbose:
        run.err(b"Unifying mesh started ...      \n")
    # Progress: the seed, then each triangle as it is oriented.
    oriented = 0
    if verbose:
        run.progress(oriented, count)
    ecount = et.count()
    i = 0
    while i < ecount:
        t0, t1 = et.triangles[i]
        v = et.vertices[i][0]
        if t0 != -1 and t1 != -1:
            if marks[t0] == 0 and marks[t1] == 1:
                orient_neighbour(mesh, v, t1, t0)
                marks[t0] = 1
                oriented += 1
                if verbose:
                    run.progress(oriented, count)
                i = 0
                continue
            if marks[t1] == 0 and marks[t0] == 1:
                orient_neighbour(mesh, v, t0, t1)
                marks[t1] = 1
                oriented += 1
                if verbose:
                    run.progress(oriented, count)
                i = 0
                continue
        i += 1
    if verbose:
        run.err(b"Unifying mesh ended ...      \n")


def reduce_edges(run, mesh, fvt, fet, settings):
    verbose = settings.verbose
    if verbose:
        run.err(b"Reducing Edge List started ...      \n")
    et = mesh.et
    ecount = et.count()
    for i in range(ecount):
        if verbose:
            run.progress(i, ecount)
        a, b = et.vertices[i]
        if settings.edgeAngle <= 0:
            feature = True
        else:
            t0, t1 = et.triangles[i]
            if t0 == -1 or t1 == -1:
                feature = True
            else:
                na = triangle_normal(*mesh.corners(t0))
                nb = triangle_normal(*mesh.corners(t1))
                feature = abs(v_angle(na, nb)) >= settings.edgeAngle
        if feature:
            pa = mesh.vt.positions[a]
            pb = mesh.vt.positions[b]
            fa = fvt.find_or_add(pa)
            fb = fvt.find_or_add(pb)
            fet.find_or_add(fa, fb)
            et.flags[i] |= 1
    if verbose:
        run.err(b"Reducing Edge List finished ...      \n")


# ---------------------------------------------------------------------------
# Names and paths
# ---------------------------------------------------------------------------


def sanitize(name):
    k = name.find(b"\n")
    if k >= 0:
        name = name[:k]
    return bytes(c if (0x30 <= c <= 0x39 or 0x41 <= c <= 0x5A or 0x61 <= c <= 0x7A) else 0x5F
                 for c in name)


def pov_name(name):
    clean = sanitize(name)
    if clean == b"" or clean[:1].isdigit() or clean.decode("ascii") in POV_RESERVED:
        return b"N" + clean
    return clean


def split_path(path):
    slash = path.rfind(b"/")
    directory = path[:slash + 1]
    fname = path[slash + 1:]
    dot = fname.rfind(b".")
    if dot > 0:
        return directory, fname[:dot], fname[dot + 1:]
    return directory, fname, None


def absolute_path(path, cwd):
    if not path.startswith(b"/"):
        path = cwd + b"/" + path
    parts = []
    for comp in path.split(b"/"):
        if comp in (b"", b"."):
            continue
        if comp == b"..":
            if parts:
                parts.pop()
            continue
        parts.append(comp)
    return b"/" + b"/".join(parts)


# ---------------------------------------------------------------------------
# Settings and command line
# ---------------------------------------------------------------------------


class Settings:
    def __init__(self):
        self.verbose = None
        self.outputType = None
        self.inputType = None
        self.smoothAngle = None
        self.radius = None
        self.edgeAngle = None
        self.inputFile = None
        self.swapMode = None
        self.absolutePath = None
        self.unifyMesh = None
        self.sizing = None
        self.outputDir = None
        self.inputs = []
        self.inputTypeGiven = False


PARSE_USAGE, PARSE_HELP, PARSE_VERSION = 1, 2, 3


def parse_command_line(run, args, st):
    """0 when accepted, else PARSE_USAGE, PARSE_HELP or PARSE_VERSION."""
    if not args:
        return PARSE_USAGE
    help_seen = version_seen = ended = False

    def take_file(arg):
        # every bare argument is a model of the run
        st.inputs.append(arg)
        if st.inputFile is None:
            st.inputFile = arg
        return True

    for arg in args:
        # an absolute path: no option value holds a "/"; "-" is standard input
        if ended or (arg[:1] == b"/" and b"/" in arg[1:]) or arg == b"-":
            if not take_file(arg):
                return PARSE_USAGE
        elif arg[:2] == b"--":
            if arg == b"--":
                ended = True
            elif arg == b"--help":
                help_seen = True
            elif arg == b"--version":
                version_seen = True
            elif arg.startswith(b"--output-dir=") and len(arg) > len(b"--output-dir="):
                st.outputDir = arg[len(b"--output-dir="):]
            elif arg == b"--quiet" or arg.startswith(b"--jobs=") or arg.startswith(b"--output="):
                raise NotImplementedError("the model has no --quiet, --jobs or --output")
            else:
                return PARSE_USAGE
        elif arg[:1] in (b"/", b"-"):
            letter = arg[1:2]
            text = arg[2:]
            if letter in (b"s", b"e", b"r", b"x"):
                nums = scan_doubles(text, 1)
                field = {b"s": "smoothAngle", b"e": "edgeAngle", b"r": "radius", b"x": "sizing"}[letter]
                setattr(st, field, nums[0] if nums else None)
            elif letter in (b"o", b"i", b"t"):
                field = {b"o": "outputType", b"i": "inputType", b"t": "swapMode"}[letter]
                setattr(st, field, scan_int(text))
            elif letter in (b"v", b"u", b"j"):
                field = {b"v": "verbose", b"u": "unifyMesh", b"j": "absolutePath"}[letter]
                setattr(st, field, 1)
            else:
                return PARSE_USAGE
        elif not take_file(arg):
            return PARSE_USAGE
    st.inputTypeGiven = st.inputType is not None
    if help_seen:
        return PARSE_HELP
    if version_seen:
        return PARSE_VERSION
    return 0


def finish_settings(st):
    # A value with no sound result falls back to its default like one that
    # did not parse: a non-finite angle, radius or sizing, a radius of 0 or
    # below, a sizing of 0.
    if st.smoothAngle is None or not math.isfinite(st.smoothAngle):
        st.smoothAngle = 70.0
    if st.radius is None or not math.isfinite(st.radius) or st.radius <= 0:
        st.radius = 1.0
    if st.edgeAngle is None or not math.isfinite(st.edgeAngle):
        st.edgeAngle = 1.0
    if st.inputFile is None:
        return 1
    if st.verbose is None:
        st.verbose = 0
    if st.outputType is None or u32(st.outputType) > 17:
        st.outputType = 2
    if st.inputType is None or u32(st.inputType) > 6:
        st.inputType = 0
    if st.swapMode is None or u32(st.swapMode) > 3:
        st.swapMode = 0
    if st.absolutePath is None:
        st.absolutePath = 0
    if st.unifyMesh is None:
        st.unifyMesh = 0
    if st.sizing is None or not math.isfinite(st.sizing) or st.sizing == 0:
        st.sizing = 1.0
    return 0


def reject_irregular_input(run, st):
    """Only a regular file is an input: an existing directory, FIFO or device
    is "File not found" before any reader runs or output exists. A missing
    file is left to the reader, which says the same in its own place."""
    try:
        mode = os.stat(run.path(st.inputFile)).st_mode
    except OSError:
        return
    if not stat.S_ISREG(mode):
        run.out(b"File not found\n")
        raise Exit(1)


def apply_input_extension(st):
    default = {0: b"raw", 1: b"3ds", 2: b"obj", 3: b"obj", 4: b"stl", 5: b"gltf", 6: b"ply"}[st.inputType]
    kept = (default, b"glb") if st.inputType == 5 else (default,)
    directory, base, ext = split_path(st.inputFile)
    if ext is None or ext.lower() not in kept:
        ext = default
    st.inputFile = directory + base + b"." + ext


# ---------------------------------------------------------------------------
# RAW reading
# ---------------------------------------------------------------------------

EOF_, BLANK, COMMENT, NAME, TRIANGLE, BADNUMBER = range(6)

SWAP_ORDER = {0: (0, 1, 2), 1: (1, 0, 2), 2: (2, 1, 0), 3: (0, 2, 1)}


def text_lines(data):
    """Lines of a file read in text mode: 0x1A ends the file, carriage returns
    vanish, a NUL ends the text of its line (line feed included)."""
    k = data.find(b"\x1a")
    if k >= 0:
        data = data[:k]
    data = data.replace(b"\r", b"")
    pieces = data.split(b"\n")
    lines = [p + b"\n" for p in pieces[:-1]]
    if pieces[-1]:
        lines.append(pieces[-1])
    out = []
    for line in lines:
        z = line.find(b"\0")
        if z >= 0:
            line = line[:z]
        out.append(line)
    return out


def classify(line, swap):
    """(kind, name or None, corners or None) of one line."""
    j = 0
    while j < len(line) and line[j] == 0x20:
        j += 1
    rest = line[j:]
    if rest[:1] == b"\n":
        return BLANK, None, None
    if rest[:2] == b"//":
        return COMMENT, None, None
    c0 = rest[:1]
    if c0.isdigit() or (c0 == b"-" and rest[1:2].isdigit()):
        nums = scan_doubles(rest, 13)
        if len(nums) < 9:
            return BADNUMBER, None, None
        # Exactly twelve numbers, the first three between 0 and 1: a colour,
        # then the triangle.
        if len(nums) == 12 and all(0.0 <= c <= 1.0 for c in nums[:3]):
            nums = nums[3:]
        order = SWAP_ORDER[swap]
        pts = []
        for k in range(3):
            p = [0.0, 0.0, 0.0]
            for m in range(3):
                p[order[m]] = nums[3 * k + m]
            pts.append(tuple(p))
        return TRIANGLE, None, pts
    return NAME, rest[:255], None


class Entry:
    def __init__(self, index):
        self.count = 0
        self.name = None
        self.index = index
        self.bmin = (0.0, 0.0, 0.0)
        self.bmax = (0.0, 0.0, 0.0)
        self.first = True

    def grow(self, p):
        if self.first:
            self.bmin = p
            self.bmax = p
            self.first = False
            return
        self.bmin = tuple(p[k] if p[k] < self.bmin[k] else self.bmin[k] for k in range(3))
        self.bmax = tuple(p[k] if p[k] > self.bmax[k] else self.bmax[k] for k in range(3))


# ---------------------------------------------------------------------------
# One run of the program
# ---------------------------------------------------------------------------


class Run:
    def __init__(self, cwd):
        self.cwd = cwd
        self.stdout = bytearray()
        self.stderr = bytearray()
        self.last_pct = 0
        self.failed_output = False
        # Regular output files wait here until the run has succeeded: a run
        # that fails anywhere replaces none of the earlier files.
        self.pending = []

    def err(self, b):
        self.stderr += b

    def out(self, b):
        self.stdout += b

    def progress(self, index, count):
        if count <= 1:
            pct = 100
        else:
            pct = int(index / (count - 1) * 100.0)
        if pct != self.last_pct or pct == 0:
            self.err(b"%d%%   \r" % pct)
        self.last_pct = pct

    def path(self, p):
        return os.path.join(self.cwd, p)

    def read_file(self, p):
        try:
            with open(self.path(p), "rb") as f:
                return f.read()
        except OSError:
            return None

    def open_out(self, p, input_path=None):
        # An output that is the input file itself is refused: creating it
        # would empty the input before it is read.
        if input_path is not None:
            try:
                if os.path.samefile(self.path(p), self.path(input_path)):
                    self.err(b"Error open %s\n" % p)
                    self.failed_output = True
                    return None
            except OSError:
                pass
        full = self.path(p)
        if os.path.exists(full) and not os.path.isfile(full) and not os.path.isdir(full):
            # a device has no earlier file to keep: written as the run goes
            try:
                f = open(full, "wb")
            except OSError:
                self.err(b"Error open %s\n" % p)
                self.failed_output = True
                return None
            return OutputFile(self, f, p)
        parent = os.path.dirname(full) or b"."
        if os.path.isdir(full) or not os.path.isdir(parent):
            self.err(b"Error open %s\n" % p)
            self.failed_output = True
            return None
        f = io.BytesIO()
        self.pending.append((full, f))
        return OutputFile(self, f, p)

    def commit(self):
        """Puts the outputs of a run that succeeded in place, all together."""
        for full, f in self.pending:
            with open(full, "wb") as out:
                out.write(f.getvalue())
        self.pending = []


class OutputFile:
    """An output stream that remembers a failed write (a full disk, say);
    the failure is reported once, when the file is closed."""

    def __init__(self, run, f, path):
        self.run = run
        self.f = f
        self.path = path
        self.bad = False

    def write(self, data):
        if self.bad:
            return
        try:
            self.f.write(data)
        except OSError:
            self.bad = True

    def close(self):
        try:
            if not isinstance(self.f, io.BytesIO):
                self.f.close()
        except OSError:
            self.bad = True
        if self.bad:
            self.run.err(b"Error writing %s\n" % self.path)
            self.run.failed_output = True


class Exit(Exception):
    def __init__(self, status):
        self.status = status


def report_object(run, entry):
    entry.name = sanitize(entry.name)
    run.err(b"Object    : %s\n" % entry.name)
    run.err(b"Triangles : %d\n" % entry.count)
    run.err(b"Min : <" + lf(entry.bmin[0]) + b"," + lf(entry.bmin[1]) + b"," + lf(entry.bmin[2]) + b">\n")
    run.err(b"Max : <" + lf(entry.bmax[0]) + b"," + lf(entry.bmax[1]) + b"," + lf(entry.bmax[2]) + b">\n")


def scan_raw_file(run, st, data):
    entries = [Entry(0), Entry(1)]
    cur = entries[1]
    next_slot = 1
    s = st.sizing
    for line in text_lines(data):
        kind, name, pts = classify(line, st.swapMode)
        if kind == NAME:
            if next_slot > 1:
                cur = Entry(len(entries))
                entries.append(cur)
            cur.name = name
            next_slot += 1
        elif kind == TRIANGLE:
            cur.count += 1
            entries[0].count += 1
            pts = [v_scale(p, s) for p in pts]
            if all(finite3(p) for p in pts):
                for p in pts:
                    cur.grow(p)
                for p in pts:
                    entries[0].grow(p)
    return entries


class Writers:
    """The output files of one run and the writers of output types 0, 1, 2."""

    def __init__(self, run, st):
        self.run = run
        self.st = st
        self.raw = self.inc = self.udo = None
        directory, base, _ext = split_path(st.inputFile)
        if st.outputType in (0, 1):
            base = b"$$$"
        self.base = base
        if st.outputType in (0, 1):
            self.raw_path = directory + base + b".raw"
            self.raw = run.open_out(self.raw_path, st.inputFile)
        elif st.outputType == 2:
            self.inc_path = directory + base + b".inc"
            self.inc = run.open_out(self.inc_path, st.inputFile)
            self.udo_path = directory + base + b".udo"
            self.udo = run.open_out(self.udo_path, st.inputFile)
            if self.udo:
                inc = absolute_path(self.inc_path, run.cwd) if st.absolutePath else self.inc_path
                self.udo.write(b"IncludeFile '" + inc + b"'\r\n")
                self.udo.write(b"Name '" + sanitize(base) + b"_obj'\r\n")
                self.udo.write(b"\r\n")

    def write_object(self, mesh, feat_vt, feat_et, entry):
        if self.st.outputType in (0, 1):
            self.write_raw(mesh, entry)
        elif self.st.outputType == 2:
            self.write_pov(mesh, entry)
            self.write_udo(feat_vt, feat_et, entry)

    def close(self):
        for f in (self.raw, self.inc):
            if f:
                f.close()
        if self.udo:
            self.udo.write(b"[End]\r\n\r\n")
            self.udo.close()
        self.raw = self.inc = self.udo = None

    def write_raw(self, mesh, entry):
        f = self.raw
        if not f:
            return
        run, st = self.run, self.st
        if st.verbose:
            run.err(b"Writing %s started ...\n" % self.raw_path)
        entry.name = sanitize(entry.name)
        out = [entry.name + b"\r\n"]
        pos = mesh.vt.positions
        count = mesh.tt.count()
        smooth = st.outputType == 1 and st.smoothAngle > 0
        for i in range(count):
            if st.verbose:
                run.progress(i, count)
            tri = mesh.tt.vertices[i]
            line = b" ".join(vec_text(pos[v], 0) for v in tri)
            if smooth:
                normals = smoothed_normals(mesh, tri, st.smoothAngle)
                line += b" " + b" ".join(vec_text(n, 0) for n in normals)
            out.append(line + b"\r\n")
        f.write(b"".join(out))
        if st.verbose:
            run.err(b"Writing %s finished       \n" % self.raw_path)

    def write_pov(self, mesh, entry):
        f = self.inc
        if not f:
            return
        run, st = self.run, self.st
        if st.verbose:
            run.err(b"Writing %s started ...\n" % self.inc_path)
        entry.name = sanitize(entry.name)
        out = [b"#declare " + pov_name(entry.name) + b" = union\r\n{\r\n"]
        pos = mesh.vt.positions
        count = mesh.tt.count()
        for i in range(count):
            if st.verbose:
                run.progress(i, count)
            tri = mesh.tt.vertices[i]
            flat = True
            if st.smoothAngle > 0:
                na, nb, nc = smoothed_normals(mesh, tri, st.smoothAngle)
                flat = v_equal(na, nb) and v_equal(nb, nc)
            pa, pb, pc = (vec_text(pos[v], 1) for v in tri)
            if flat:
                out.append(b"\ttriangle { < " + pa + b" >, < " + pb + b" >, < " + pc + b" >}\r\n")
            else:
                out.append(b"\tsmooth_triangle { < " + pa + b" >, < " + vec_text(na, 1) +
                           b" >, < " + pb + b" >, < " + vec_text(nb, 1) +
                           b" >, < " + pc + b" >, < " + vec_text(nc, 1) + b" >}\r\n")
        out.append(b"}\r\n\r\n")
        f.write(b"".join(out))
        if st.verbose:
            run.err(b"Writing %s finished       \n" % self.inc_path)

    def write_udo(self, fvt, fet, entry):
        f = self.udo
        if not f:
            return
        run, st = self.run, self.st
        if st.verbose:
            run.err(b"Writing %s started ...\n" % self.udo_path)
        entry.name = sanitize(entry.name)
        name = pov_name(entry.name)
        lo, hi = entry.bmin, entry.bmax
        out = [b";\r\n; Dimensions:\r\n"]
        for k, axis in enumerate((b"x", b"y", b"z")):
            out.append(b"; Min_" + axis + b": " + lf(lo[k]) + b"\tMax_" + axis + b": " + lf(hi[k]) + b"\r\n")
        out.append(b";\r\n")
        out.append(b"[" + name + b":Vertices]\r\n")
        nv = fvt.count()
        if nv > 0:
            out.append(b"%d\r\n" % nv)
            for i in range(nv):
                if st.verbose:
                    run.progress(i, nv)
                out.append(vec_text(fvt.positions[i], 0) + b"\r\n")
        else:
            out.append(b"8\r\n")
            for k in range(8):
                x = hi[0] if k & 4 else lo[0]
                y = hi[1] if k & 1 else lo[1]
                z = hi[2] if k & 2 else lo[2]
                out.append(lf(x) + b" " + lf(y) + b" " + lf(z) + b"\r\n")
        out.append(b"\r\n")
        out.append(b"[" + name + b":Edges]\r\n")
        if nv > 0:
            ne = fet.count()
            out.append(b"%d\r\n" % ne)
            for i in range(ne):
                if st.verbose:
                    run.progress(i, ne)
                a, b = fet.vertices[i]
                out.append(b"%d %d\r\n" % (a, b))
        else:
            out.append(b"12\r\n")
            for a, b in ((0, 1), (1, 3), (3, 2), (2, 0), (4, 5), (5, 7), (7, 6), (6, 4),
                         (0, 4), (2, 6), (3, 7), (1, 5)):
                out.append(b"%d %d\r\n" % (a, b))
        out.append(b"\r\n")
        f.write(b"".join(out))
        if st.verbose:
            run.err(b"Writing %s finished       \n" % self.udo_path)


def read_raw_triangles(run, st, lines, cursor, entry, mesh):
    if st.verbose:
        run.err(b"Processing started ...      \n")
    n = 0
    s = st.sizing
    while n < entry.count:
        if cursor[0] >= len(lines):
            break
        line = lines[cursor[0]]
        cursor[0] += 1
        kind, _name, pts = classify(line, st.swapMode)
        if kind != TRIANGLE:
            continue
        n += 1
        if st.verbose:
            run.progress(n, entry.count)
        p0, p1, p2 = (v_scale(p, s) for p in pts)
        if is_degenerate(p0, p1, p2):
            run.err(b"Removing degenerate tri %d\n" % n)
        elif not (finite3(p0) and finite3(p1) and finite3(p2)):
            run.err(b"Removing invalid tri %d\n" % n)
        else:
            mesh.add_triangle(p0, p1, p2)
    if st.verbose:
        run.err(b"Processing finished       \n")


def scene_model():
    """The writers of output types 3 to 12 (scene_model.py)."""
    sys.modules.setdefault("zorvex_model", sys.modules[__name__])
    here = os.path.dirname(os.path.abspath(__file__))
    if here not in sys.path:
        sys.path.insert(0, here)
    import scene_model as sm
    return sm


def open_writers(run, st):
    """The output files and writers of the run's output type."""
    if st.outputType in (0, 1, 2):
        return Writers(run, st)
    return scene_model().SceneWriters(run, st)


def convert_raw_file(run, st):
    if st.verbose:
        run.err(b"Parsing %s started ...      \n" % st.inputFile)
    data = run.read_file(st.inputFile)
    if data is None:
        run.out(b"File not found\n")
        raise Exit(1)
    entries = scan_raw_file(run, st, data)
    if st.verbose:
        run.err(b"Parsing finished       \n")
    writers = open_writers(run, st)
    if entries[0].name is None:
        entries[0].name = b"raw_object"
    data = run.read_file(st.inputFile)
    if data is None:
        writers.close()
        run.out(b"File not found\n")
        raise Exit(1)
    lines = text_lines(data)
    cursor = [0]
    if st.outputType == 5:
        scene_model().convert_whole_file(run, st, entries, lines, cursor, writers)
        entries = []
    for entry in entries[1:]:
        if entry.count == 0:
            continue
        if entry.name is None:
            entry.name = b"raw_object"
        if st.verbose:
            report_object(run, entry)
        mesh = Mesh(entry.count)
        read_raw_triangles(run, st, lines, cursor, entry, mesh)
        if st.unifyMesh:
            unify_mesh(run, mesh, st)
        fvt = VertexTable(entry.count)
        fet = EdgeTable(entry.count)
        reduce_edges(run, mesh, fvt, fet, st)
        writers.write_object(mesh, fvt, fet, entry)
        if st.verbose:
            run.err(b"Cleanup       \n")
    writers.close()


def echo_settings(r, st):
    r.err(INPUT_ECHO[st.inputType])
    r.err(OUTPUT_ECHO[st.outputType])
    r.err(b"Smooth Angle " + lf(st.smoothAngle) + b"\n")
    r.err(b"Edge   Angle " + lf(st.edgeAngle) + b"\n")
    r.err(b"Radius       " + lf(st.radius) + b"\n")
    r.err(b"Sizing       " + lf(st.sizing) + b"\n")
    r.err(SWAP_ECHO[st.swapMode])


def take_input_type_from_file(r, st):
    """Without /i, a regular file named .3ds, .stl, .obj, .gltf, .glb or .ply is read as such."""
    if st.inputTypeGiven:
        return
    _d, _b, ext = split_path(st.inputFile)
    try:
        if not stat.S_ISREG(os.stat(r.path(st.inputFile)).st_mode):
            return
    except OSError:
        return
    ext = (ext or b"").lower()
    if ext == b"3ds":
        st.inputType = 1
    elif ext == b"stl":
        st.inputType = 4
    elif ext in (b"gltf", b"glb"):
        st.inputType = 5
    elif ext == b"ply":
        st.inputType = 6
    elif ext == b"obj":
        with open(r.path(st.inputFile), "rb") as f:
            st.inputType = 2 if f.read(4) == b"FORM" else 3


def convert_one(r, st):
    """One model after the title line, as a run of its own; raises Exit."""
    if st.verbose:
        echo_settings(r, st)
    reject_irregular_input(r, st)
    if st.inputType != 0 or st.outputType in (7, 10, 13, 14, 15, 16, 17):
        raise NotImplementedError("the model covers RAW input and the text output types")
    convert_raw_file(r, st)
    raise Exit(1 if r.failed_output else 0)


def output_paths(st):
    directory, base, _ext = split_path(st.inputFile)
    exts = {0: [b"raw"], 1: [b"raw"], 4: [b"asc"], 5: [b"obt"], 6: [b"rpl"], 7: [b"3ds"], 10: [b"obj"],
            11: [b"rwx"], 12: [b"wrl"], 13: [b"obj"], 14: [b"stl"], 15: [b"glb"],
            17: [b"ply"]}.get(st.outputType, [b"inc", b"udo"])
    input_ext = {0: b"raw", 1: b"3ds", 2: b"obj", 3: b"obj", 4: b"stl", 5: b"gltf", 6: b"ply"}[st.inputType]
    if st.inputType == 5 and (_ext or b"").lower() == b"glb":
        input_ext = b"glb"
    if input_ext in exts:
        base = b"$$$"
    return [directory + base + b"." + e for e in exts]


def resolved(r, path):
    directory, _b, _e = split_path(path)
    folder = r.path(directory or b".")
    name = path[len(directory):]
    if os.path.isdir(folder):
        return os.path.realpath(folder) + b"/" + name
    return absolute_path(path, r.cwd)


def led(lead, text):
    """Every line and every progress step led by the model's path."""
    out = bytearray()
    start = True
    for i in range(len(text)):
        if start:
            out += lead
        c = text[i:i + 1]
        out += c
        start = c in (b"\n", b"\r")
    if not start:
        out += b"\n"
    return bytes(out)


def run_each(r, common, convert=convert_one):
    """Several models: each as a run of its own, its text led by its path;
    a model whose output is an earlier one's, or another input, is refused."""
    models = []
    for arg in common.inputs:
        st = copy.copy(common)
        st.inputFile = arg
        take_input_type_from_file(r, st)
        apply_input_extension(st)
        models.append(st)
    inputs = {}
    for st in models:
        inputs.setdefault(resolved(r, st.inputFile), st)
    claimed = {}
    refused = set()
    for k, st in enumerate(models):
        paths = output_paths(st)
        for p in paths:
            rp = resolved(r, p)
            if rp in claimed:
                r.err(b"%s: not converted: its output %s is also the output of %s\n" %
                      (st.inputFile, p, claimed[rp].inputFile))
                refused.add(k)
                break
            other = inputs.get(rp)
            if other is not None and other is not st:
                r.err(b"%s: not converted: its output %s would replace the input %s\n" %
                      (st.inputFile, p, other.inputFile))
                refused.add(k)
                break
        if k not in refused:
            for p in paths:
                claimed[resolved(r, p)] = st
    failed = len(refused)
    for k, st in enumerate(models):
        if k in refused:
            continue
        sub = Run(r.cwd)
        try:
            convert(sub, st)
            status = 0
        except Exit as e:
            status = e.status
        if status == 0:
            sub.commit()
        r.err(led(st.inputFile + b": ", bytes(sub.stderr)))
        r.out(led(st.inputFile + b": ", bytes(sub.stdout)))
        failed += status != 0
    if failed:
        r.err(b"%d of %d models failed\n" % (failed, len(models)))
    raise Exit(1 if failed else 0)


def check_request(r, st):
    if b"-" in st.inputs:
        r.err(b"Standard input (-) needs --output=FILE or --output=-\n")
        raise Exit(1)


def run(args, cwd):
    """Run the program on args (list of bytes) in directory cwd (bytes).
    Returns (stdout without the title line, stderr, exit status)."""
    if isinstance(cwd, str):
        cwd = os.fsencode(cwd)
    r = Run(cwd)
    try:
        st = Settings()
        parsed = parse_command_line(r, args, st)
        if parsed == PARSE_HELP:
            raise NotImplementedError("the model has no --help text")
        if parsed == PARSE_VERSION:
            raise Exit(0)
        if parsed or finish_settings(st):
            for line in USAGE_LINES:
                r.out(line)
            raise Exit(1)
        if st.outputDir is not None:
            raise NotImplementedError("the model writes beside the input only")
        check_request(r, st)
        if len(st.inputs) > 1:
            run_each(r, st)
        take_input_type_from_file(r, st)
        apply_input_extension(st)
        convert_one(r, st)
    except Exit as e:
        status = e.status
    if status == 0:
        r.commit()
    return bytes(r.stdout), bytes(r.stderr), status


def main(run=run):
    """Runs a model like the program, in the current directory."""
    args = [os.fsencode(a) for a in sys.argv[1:]]
    out, err, status = run(args, os.fsencode(os.getcwd()))
    sys.stdout.buffer.write(b"Zorvex Format Version 1.4 (model)\n" + out)
    sys.stdout.buffer.flush()
    sys.stderr.buffer.write(err)
    sys.stderr.buffer.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
