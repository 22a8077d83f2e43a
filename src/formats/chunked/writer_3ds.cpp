/*
 * Writes objects as a little-endian 3D Studio chunk file. WriteHeader opens the main and editor
 * chunks and WriteTrailer closes them, so each WriteBody call between them nests its objects
 * inside the editor chunk. Every chunk is begun with a zero length, and that length is patched
 * once its contents are written; inner chunks are closed before outer ones. WriteBody writes each
 * mesh part of an object as a named object holding a triangle mesh with points, an identity
 * matrix, and faces with edge flags.
 */
#include "formats/chunked/writer_3ds.h"

#include <bit>

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/chunked/chunks_3ds.h"
#include "formats/chunked/mesh_parts.h"

namespace zorvex {

namespace {

using namespace chunks3ds;

// 3D Studio keeps object names in ten characters.
constexpr size_t kShortName = 10;

// Writes the low 16 bits low byte first, so 0x1234 becomes 34 12 and higher bits are dropped.
void PutU16(OutputFile& out, uint32_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  out.Bytes(b, sizeof b);
}

void PutU32(unsigned char b[4], uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The value is narrowed to float and its bit pattern stored low byte first; 1.0 becomes 00 00 80
// 3F.
void PutF32(OutputFile& out, double v) {
  unsigned char b[4];
  PutU32(b, std::bit_cast<uint32_t>(static_cast<float>(v)));
  out.Bytes(b, sizeof b);
}

}  // namespace

void Writer3ds::WriteHeader() {
  mainMark_ = BeginChunk(kMain);
  editorMark_ = BeginChunk(kEditor);
}

// A six-byte header: the two-byte id, then four zero bytes for the length. The returned mark is
// the id's offset.
uint64_t Writer3ds::BeginChunk(uint16_t id) {
  uint64_t mark = out_.Offset();
  PutU16(out_, id);
  const unsigned char zero[4] = {};
  out_.Bytes(zero, sizeof zero);
  return mark;
}

// The length runs from the id to the current offset, so it counts the six-byte header and every
// nested chunk. An empty chunk therefore gets length 6. The length is patched two bytes past the
// mark, just after the id.
void Writer3ds::EndChunk(uint64_t mark) {
  unsigned char length[4];
  PutU32(length, static_cast<uint32_t>(out_.Offset() - mark));
  out_.Patch(mark + 2, length, sizeof length);
}

void Writer3ds::WriteBody(ObjectData& object, const Settings&, bool verbose) {
  const std::string& name = SanitizedName(object.entry);
  // The name is cut to ten characters and followed by a zero byte.
  const size_t nameLength = name.size() < kShortName ? name.size() : kShortName;

  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  for (const MeshPart& part : SplitIntoParts(vertices, triangles, nullptr)) {
    // local maps the object's vertex numbers to the part's own numbering, which the faces use.
    const std::vector<int32_t> local = LocalIndexMap(part.vertices, vertices.Count());
    uint64_t objectMark = BeginChunk(kNamedObject);
    out_.Bytes(name.data(), nameLength);
    out_.Char('\0');
    uint64_t meshMark = BeginChunk(kTriangleMesh);

    uint64_t mark = BeginChunk(kPointArray);
    const unsigned pointCount = static_cast<unsigned>(part.vertices.size());
    PutU16(out_, pointCount);
    for (unsigned i = 0; i < pointCount; ++i) {
      if (verbose) ShowProgress(i, pointCount);
      const Vec3& p = vertices.At(part.vertices[i]);
      PutF32(out_, p.x);
      PutF32(out_, p.y);
      PutF32(out_, p.z);
    }
    EndChunk(mark);

    mark = BeginChunk(kMeshMatrix);
    for (int row = 0; row < 4; ++row) {
      // Four rows of three: rows 0 to 2 are the unit axes, and row 3, where row never equals col,
      // is a zero translation.
      for (int col = 0; col < 3; ++col) PutF32(out_, row == col ? 1.0 : 0.0);
    }
    EndChunk(mark);

    mark = BeginChunk(kFaceArray);
    const unsigned faceCount = static_cast<unsigned>(part.triangleCount);
    PutU16(out_, faceCount);
    for (unsigned i = 0; i < faceCount; ++i) {
      if (verbose) ShowProgress(i, faceCount);
      const IndexTriple& t = triangles.Vertices(part.firstTriangle + static_cast<int>(i));
      for (int32_t v : t) PutU16(out_, static_cast<uint32_t>(local[static_cast<size_t>(v)]));
      // Visibility of the edges ab, bc and ca, from the whole object's feature marks.
      unsigned flags = 0;
      // Bits 4, 2 and 1 stand for ab, bc and ca; for example, only bc marked gives 2.
      if (object.edges.IsMarked(object.edges.FindOrAdd(t[0], t[1]))) flags |= 4;
      if (object.edges.IsMarked(object.edges.FindOrAdd(t[1], t[2]))) flags |= 2;
      if (object.edges.IsMarked(object.edges.FindOrAdd(t[2], t[0]))) flags |= 1;
      PutU16(out_, flags);
    }
    EndChunk(mark);

    // The mesh chunk is closed before the named object, so the object's length includes the whole
    // mesh.
    EndChunk(meshMark);
    EndChunk(objectMark);
  }
}

// Closed after every body, so both lengths span all objects.
void Writer3ds::WriteTrailer() {
  EndChunk(editorMark_);
  EndChunk(mainMark_);
}

}  // namespace zorvex
