/*
 * Writes objects as a big-endian Imagine IFF file: a FORM of type TDDD holding one OBJ group.
 * WriteHeader opens both and writes a root description named MAIN_AXIS. WriteBody adds one DESC
 * per mesh part, each followed by an empty TOBJ, and WriteTrailer adds a last TOBJ and patches the
 * OBJ and FORM lengths, so the three must be called in that order. Lengths are written as zero and
 * patched when a chunk ends, after any odd body is padded. Coordinates go out as 16.16 fixed point
 * through ImagineObjectWriter, which reports clamping once per writer.
 */
#include "formats/chunked/writer_imagine.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/chunked/mesh_parts.h"

namespace zorvex {

namespace {

constexpr size_t kNameField = 18;

// Writes the high byte first, so 0x0102 becomes 01 02; bits above 16 are dropped.
void PutU16(OutputFile& out, uint32_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  out.Bytes(b, sizeof b);
}

void PutU32(unsigned char b[4], uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

void PutU32(OutputFile& out, uint32_t v) {
  unsigned char b[4];
  PutU32(b, v);
  out.Bytes(b, sizeof b);
}

void PutByte(OutputFile& out, unsigned v) { out.Char(static_cast<char>(v)); }

// Always writes exactly 18 bytes. "CUBE" becomes four characters and 14 zero bytes, and a name of
// 18 or more characters fills the whole field with no zero byte.
void PutName18(OutputFile& out, const std::string& name) {
  const size_t n = name.size() < kNameField ? name.size() : kNameField;
  out.Bytes(name.data(), n);
  const char zeros[kNameField] = {};
  out.Bytes(zeros, kNameField - n);
}

// 0x0F always; 0x40 for a feature edge; 0x80 where the surface is not
// smoothed across the edge.
unsigned EdgeFlags(const ObjectData& object, int e, double smoothAngle) {
  unsigned flags = 0x0F;
  if (object.edges.IsMarked(e)) flags |= 0x40;
  // With a smoothing angle of zero or below, every edge counts as sharp.
  bool sharp = smoothAngle <= 0;
  if (!sharp) {
    const IndexPair& tris = object.edges.Triangles(e);
    // An edge with fewer than two triangles is sharp.
    if (tris[0] == -1 || tris[1] == -1) {
      sharp = true;
    } else {
      CornerTriple c0, c1;
      object.vertices.Corners(object.triangles.Vertices(tris[0]).data(), c0);
      object.vertices.Corners(object.triangles.Vertices(tris[1]).data(), c1);
      Vec3 n0, n1;
      TriangleNormal(c0, n0);
      TriangleNormal(c1, n1);
      sharp = std::fabs(Vec3Angle(n0, n1)) > smoothAngle;
    }
  }
  if (sharp) flags |= 0x80;
  return flags;
}

}  // namespace

// Truncates toward zero after scaling by 65536, so 1.5 becomes 98304. For v = 40000 the product is
// 2621440000, which is at least 2^31, so the result is clamped to the maximum. Infinities fall
// into the range checks; NaN passes both comparisons and is caught last.
int32_t ImagineFixed(double v, bool& clamped) {
  const double scaled = std::trunc(v * 65536.0);
  if (scaled >= 2147483648.0) {
    clamped = true;
    return std::numeric_limits<int32_t>::max();
  }
  if (scaled < -2147483648.0) {
    clamped = true;
    return std::numeric_limits<int32_t>::min();
  }
  if (std::isnan(scaled)) {
    clamped = true;
    return 0;
  }
  return static_cast<int32_t>(scaled);
}

namespace {

// id: four characters. Returns the mark of the chunk's header.
uint64_t BeginIffChunk(OutputFile& out, const char* id) {
  // An eight-byte header with a zero length.
  uint64_t mark = out.Offset();
  out.Bytes(id, 4);
  PutU32(out, 0);
  return mark;
}

// Pads an odd body and patches the length of the chunk begun at mark.
void EndIffChunk(OutputFile& out, uint64_t mark) {
  const uint64_t end = out.Offset();
  // Every chunk starts at an even offset; the pad byte is not counted.
  if (end & 1u) out.Char('\0');
  unsigned char length[4];
  // end was taken before the pad byte, so a 5-byte body gets length 5 followed by one pad byte.
  PutU32(length, static_cast<uint32_t>(end - mark - 8));
  out.Patch(mark + 4, length, sizeof length);
}

// An empty chunk has no length to patch.
void PutEmptyChunk(OutputFile& out, const char* id) {
  // Eight bytes, so the next chunk still starts at an even offset.
  out.Bytes(id, 4);
  PutU32(out, 0);
}

// One object's write: its chunks and the clamping notice, given once.
class ImagineObjectWriter {
 public:
  // name_ is held by reference, so the string must outlive the writer.
  ImagineObjectWriter(OutputFile& out, const std::string& name) : out_(out), name_(name) {}

  uint64_t Begin(const char* id) { return BeginIffChunk(out_, id); }
  void End(uint64_t mark) { EndIffChunk(out_, mark); }

  void Vector(const Vec3& v) {
    Fixed(v.x);
    Fixed(v.y);
    Fixed(v.z);
  }

  // The chunks that open every description, the root's as well: name, shape,
  // position, unit axes and size.
  void DescHeader(const Vec3& position) {
    uint64_t mark = Begin("NAME");
    PutName18(out_, name_);
    End(mark);
    mark = Begin("SHP2");
    PutU16(out_, 2);
    PutU16(out_, 0);
    End(mark);
    mark = Begin("POSI");
    Vector(position);
    End(mark);
    mark = Begin("AXIS");
    Vector({1, 0, 0});
    Vector({0, 1, 0});
    Vector({0, 0, 1});
    End(mark);
    mark = Begin("SIZE");
    Vector({32, 32, 32});
    End(mark);
  }

 private:
  // reported_ keeps the clamping notice to one per writer, however many values are clamped.
  void Fixed(double v) {
    bool clamped = false;
    int32_t f = ImagineFixed(v, clamped);
    if (clamped && !reported_) {
      Error("Coordinates clamped in %s\n", name_.c_str());
      reported_ = true;
    }
    PutU32(out_, static_cast<uint32_t>(f));
  }

  OutputFile& out_;
  const std::string& name_;
  bool reported_ = false;
};

}  // namespace

void WriterImagine::WriteHeader() {
  formMark_ = BeginIffChunk(out_, "FORM");
  out_.Bytes("TDDD", 4);
  objMark_ = BeginIffChunk(out_, "OBJ ");

  // The root description sits at the origin and is written before any object.
  const std::string root = "MAIN_AXIS";
  ImagineObjectWriter w(out_, root);
  uint64_t desc = w.Begin("DESC");
  w.DescHeader({0, 0, 0});
  w.End(desc);
}

void WriterImagine::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const std::string& name = SanitizedName(object.entry);
  ImagineObjectWriter w(out_, name);
  Vec3 centre;
  // The centre of the bounds becomes every part's POSI, while the points themselves are written
  // unchanged. Bounds (0,0,0) to (2,4,6) give (1,2,3).
  Vec3Add(centre, object.entry.boundsMin, object.entry.boundsMax);
  Vec3Scale(centre, centre, 0.5);
  // This setting decides both whether EFLG chunks are written and the second PRP1 property byte.
  const bool edgeFlags = settings.edgeAngle.value > 0;

  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  const EdgeTable& edges = object.edges;
  auto progress = [verbose](unsigned i, unsigned n) {
    if (verbose) ShowProgress(i, n);
  };
  // Passing the edge table gives each part its own edge list; every part becomes a DESC with the
  // same name and centre.
  for (const MeshPart& part : SplitIntoParts(vertices, triangles, &edges)) {
    const std::vector<int32_t> localVertex = LocalIndexMap(part.vertices, vertices.Count());
    // Maps the object's edge numbers to the part's, for the FACE list.
    const std::vector<int32_t> localEdge = LocalIndexMap(part.edges, edges.Count());
    const unsigned pointCount = static_cast<unsigned>(part.vertices.size());
    const unsigned edgeCount = static_cast<unsigned>(part.edges.size());
    const unsigned faceCount = static_cast<unsigned>(part.triangleCount);

    uint64_t desc = w.Begin("DESC");
    w.DescHeader(centre);

    uint64_t mark = w.Begin("PNTS");
    PutU16(out_, pointCount);
    for (unsigned i = 0; i < pointCount; ++i) {
      progress(i, pointCount);
      w.Vector(vertices.At(part.vertices[i]));
    }
    w.End(mark);

    mark = w.Begin("EDGE");
    PutU16(out_, edgeCount);
    for (unsigned i = 0; i < edgeCount; ++i) {
      progress(i, edgeCount);
      const IndexPair& ends = edges.Vertices(part.edges[i]);
      PutU16(out_, static_cast<uint32_t>(localVertex[static_cast<size_t>(ends[0])]));
      PutU16(out_, static_cast<uint32_t>(localVertex[static_cast<size_t>(ends[1])]));
    }
    w.End(mark);

    if (edgeFlags) {
      mark = w.Begin("EFLG");
      PutU16(out_, edgeCount);
      for (unsigned i = 0; i < edgeCount; ++i) {
        progress(i, edgeCount);
        // Flags are computed on the whole object's edge table, using the edge's original number.
        PutByte(out_, EdgeFlags(object, part.edges[i], settings.smoothAngle.value));
      }
      w.End(mark);
    }

    mark = w.Begin("FACE");
    PutU16(out_, faceCount);
    for (unsigned i = 0; i < faceCount; ++i) {
      progress(i, faceCount);
      // Three part-local edge numbers per face.
      for (int32_t e : triangles.Edges(part.firstTriangle + static_cast<int>(i))) {
        PutU16(out_, static_cast<uint32_t>(localEdge[static_cast<size_t>(e)]));
      }
    }
    w.End(mark);

    // Constant face colour white, no reflection, no transparency.
    const struct {
      const char* id;
      unsigned value;
    } faceBytes[] = {{"CLST", 255}, {"RLST", 0}, {"TLST", 0}};
    // Each chunk holds the face count and three bytes per face, so its body is 2 + 3 × faceCount
    // bytes. Three faces give 11 bytes plus one pad byte.
    for (const auto& fb : faceBytes) {
      mark = w.Begin(fb.id);
      PutU16(out_, faceCount);
      for (unsigned i = 0; i < faceCount; ++i) {
        progress(i, faceCount);
        PutByte(out_, fb.value);
        PutByte(out_, fb.value);
        PutByte(out_, fb.value);
      }
      w.End(mark);
    }

    mark = w.Begin("PRP1");
    PutU32(out_, 0);
    const unsigned char properties[4] = {0x00, static_cast<unsigned char>(edgeFlags ? 0x02 : 0x00), 0x01, 0x00};
    out_.Bytes(properties, sizeof properties);
    w.End(mark);
    w.End(desc);
    // Every description is followed by its own empty TOBJ.
    PutEmptyChunk(out_, "TOBJ");
  }
}

// The final TOBJ follows the last description, and OBJ is closed before FORM so that FORM's length
// includes it.
void WriterImagine::WriteTrailer() {
  PutEmptyChunk(out_, "TOBJ");
  EndIffChunk(out_, objMark_);
  EndIffChunk(out_, formMark_);
}

}  // namespace zorvex
