#include "formats/chunked/writer_imagine.h"

#include <cmath>
#include <limits>
#include <vector>

#include "app/console.h"
#include "formats/chunked/mesh_parts.h"

namespace zorvex {

namespace {

constexpr size_t kNameField = 18;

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
  bool sharp = smoothAngle <= 0;
  if (!sharp) {
    const IndexPair& tris = object.edges.Triangles(e);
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

// One object's write: its chunks and the clamping notice, given once.
class ImagineObjectWriter {
 public:
  ImagineObjectWriter(OutputFile& out, const std::string& name) : out_(out), name_(name) {}

  void Vector(const Vec3& v) {
    Fixed(v.x);
    Fixed(v.y);
    Fixed(v.z);
  }

 private:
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

void PutUnitAxes(ImagineObjectWriter& w) {
  w.Vector({1, 0, 0});
  w.Vector({0, 1, 0});
  w.Vector({0, 0, 1});
}

}  // namespace

uint64_t WriterImagine::BeginIffChunk(const char* id) {
  uint64_t mark = out_.Offset();
  out_.Bytes(id, 4);
  PutU32(out_, 0);
  return mark;
}

void WriterImagine::EndIffChunk(uint64_t mark) {
  const uint64_t end = out_.Offset();
  // Every chunk starts at an even offset; the pad byte is not counted.
  if (end & 1u) out_.Char('\0');
  unsigned char length[4];
  PutU32(length, static_cast<uint32_t>(end - mark - 8));
  out_.Patch(mark + 4, length, sizeof length);
}

void WriterImagine::WriteHeader() {
  formMark_ = BeginIffChunk("FORM");
  out_.Bytes("TDDD", 4);
  objMark_ = BeginIffChunk("OBJ ");

  const std::string root = "MAIN_AXIS";
  ImagineObjectWriter w(out_, root);
  uint64_t desc = BeginIffChunk("DESC");
  uint64_t mark = BeginIffChunk("NAME");
  PutName18(out_, root);
  EndIffChunk(mark);
  mark = BeginIffChunk("SHP2");
  PutU16(out_, 2);
  PutU16(out_, 0);
  EndIffChunk(mark);
  mark = BeginIffChunk("POSI");
  w.Vector({0, 0, 0});
  EndIffChunk(mark);
  mark = BeginIffChunk("AXIS");
  PutUnitAxes(w);
  EndIffChunk(mark);
  mark = BeginIffChunk("SIZE");
  w.Vector({32, 32, 32});
  EndIffChunk(mark);
  EndIffChunk(desc);
}

void WriterImagine::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const std::string& name = SanitizedName(object.entry);
  ImagineObjectWriter w(out_, name);
  Vec3 centre;
  Vec3Add(centre, object.entry.boundsMin, object.entry.boundsMax);
  Vec3Scale(centre, centre, 0.5);
  const bool edgeFlags = settings.edgeAngle.value > 0;

  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  const EdgeTable& edges = object.edges;
  auto progress = [verbose](unsigned i, unsigned n) {
    if (verbose) ShowProgress(i, n);
  };
  for (const MeshPart& part : SplitIntoParts(vertices, triangles, &edges)) {
    const std::vector<int32_t> localVertex = LocalIndexMap(part.vertices, vertices.Count());
    const std::vector<int32_t> localEdge = LocalIndexMap(part.edges, edges.Count());
    const unsigned pointCount = static_cast<unsigned>(part.vertices.size());
    const unsigned edgeCount = static_cast<unsigned>(part.edges.size());
    const unsigned faceCount = static_cast<unsigned>(part.triangleCount);

    uint64_t desc = BeginIffChunk("DESC");
    uint64_t mark = BeginIffChunk("NAME");
    PutName18(out_, name);
    EndIffChunk(mark);
    mark = BeginIffChunk("SHP2");
    PutU16(out_, 2);
    PutU16(out_, 0);
    EndIffChunk(mark);
    mark = BeginIffChunk("POSI");
    w.Vector(centre);
    EndIffChunk(mark);
    mark = BeginIffChunk("AXIS");
    PutUnitAxes(w);
    EndIffChunk(mark);
    mark = BeginIffChunk("SIZE");
    w.Vector({32, 32, 32});
    EndIffChunk(mark);

    mark = BeginIffChunk("PNTS");
    PutU16(out_, pointCount);
    for (unsigned i = 0; i < pointCount; ++i) {
      progress(i, pointCount);
      w.Vector(vertices.At(part.vertices[i]));
    }
    EndIffChunk(mark);

    mark = BeginIffChunk("EDGE");
    PutU16(out_, edgeCount);
    for (unsigned i = 0; i < edgeCount; ++i) {
      progress(i, edgeCount);
      const IndexPair& ends = edges.Vertices(part.edges[i]);
      PutU16(out_, static_cast<uint32_t>(localVertex[static_cast<size_t>(ends[0])]));
      PutU16(out_, static_cast<uint32_t>(localVertex[static_cast<size_t>(ends[1])]));
    }
    EndIffChunk(mark);

    if (edgeFlags) {
      mark = BeginIffChunk("EFLG");
      PutU16(out_, edgeCount);
      for (unsigned i = 0; i < edgeCount; ++i) {
        progress(i, edgeCount);
        PutByte(out_, EdgeFlags(object, part.edges[i], settings.smoothAngle.value));
      }
      EndIffChunk(mark);
    }

    mark = BeginIffChunk("FACE");
    PutU16(out_, faceCount);
    for (unsigned i = 0; i < faceCount; ++i) {
      progress(i, faceCount);
      for (int32_t e : triangles.Edges(part.firstTriangle + static_cast<int>(i))) {
        PutU16(out_, static_cast<uint32_t>(localEdge[static_cast<size_t>(e)]));
      }
    }
    EndIffChunk(mark);

    // Constant face colour white, no reflection, no transparency.
    const struct {
      const char* id;
      unsigned value;
    } faceBytes[] = {{"CLST", 255}, {"RLST", 0}, {"TLST", 0}};
    for (const auto& fb : faceBytes) {
      mark = BeginIffChunk(fb.id);
      PutU16(out_, faceCount);
      for (unsigned i = 0; i < faceCount; ++i) {
        progress(i, faceCount);
        PutByte(out_, fb.value);
        PutByte(out_, fb.value);
        PutByte(out_, fb.value);
      }
      EndIffChunk(mark);
    }

    mark = BeginIffChunk("PRP1");
    PutU32(out_, 0);
    const unsigned char properties[4] = {0x00, static_cast<unsigned char>(edgeFlags ? 0x02 : 0x00), 0x01, 0x00};
    out_.Bytes(properties, sizeof properties);
    EndIffChunk(mark);
    EndIffChunk(desc);
    out_.Bytes("TOBJ", 4);
    PutU32(out_, 0);
  }
}

void WriterImagine::WriteTrailer() {
  out_.Bytes("TOBJ", 4);
  PutU32(out_, 0);
  EndIffChunk(objMark_);
  EndIffChunk(formMark_);
}

}  // namespace zorvex
