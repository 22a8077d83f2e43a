/*
 * Reads a 3DS file held in memory and hands each named object's triangles to an InputRun.
 * Read3dsData checks that the first chunk is the main chunk. The walk then goes from main to
 * editor chunks, from editors to named objects, and from each object to its triangle mesh chunks.
 * Every level is walked through WalkChunkLevel with this reader's header read. Each object gets
 * the run's next object index. Its point and face arrays become triangles, a face that indexes
 * past the points is rejected, and the run finishes the object.
 */
#include "formats/chunked/reader_3ds.h"

#include <optional>
#include <vector>

#include "core/console.h"
#include "formats/byte_reader.h"
#include "formats/chunked/chunk_reading.h"
#include "formats/chunked/chunks_3ds.h"
#include "formats/input_run.h"

namespace zorvex {

namespace {

using namespace chunks3ds;

constexpr size_t kNameLimit = 80;

struct ChunkHeader {
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t length = 0;
  uint16_t id = 0;

  // A length below the header's own would never move the walk forwards.
  bool EndsLevelUndispatched() const { return length < kHeaderSize; }
  bool EndsLevelAfterDispatch() const { return id == 0; }
};

struct Face {
  uint16_t a, b, c;
};

class Reader3ds {
 public:
  // file_ spans the whole buffer, so every header position and chunk end is a file offset.
  Reader3ds(const uint8_t* data, size_t size, InputRun& run) : file_(data, size), run_(run) {}

  // False when fewer than six bytes are left at pos.
  bool ReadChunkHeader(uint64_t pos, ChunkHeader& h) const {
    // A copy, so reading a header never moves file_ and the method can stay const.
    ByteReader r = file_;
    r.Seek(pos);
    if (!r.ReadU16LE(h.id) || !r.ReadU32LE(h.length)) return false;
    h.start = pos;
    // The end may lie past the file or wrap past 32 bits; the level walk stops at such a child,
    // and Body cuts at the file's end.
    h.end = pos + h.length;
    return true;
  }

  void WalkMainChunk(const ChunkHeader& main) {
    run_.ParseFile([&] {
      WalkChildren(main.start + kHeaderSize, main, [&](const ChunkHeader& c) {
        if (c.id == kEditor) WalkEditorChunk(c);
      });
    });
  }

 private:
  template <typename Dispatch>
  void WalkChildren(uint64_t pos, const ChunkHeader& parent, Dispatch&& dispatch) {
    WalkChunkLevel<ChunkHeader>(
        pos, parent.end, [this](uint64_t at, ChunkHeader& h) { return ReadChunkHeader(at, h); }, dispatch);
  }

  // A chunk's body, cut at its end and at the end of the file.
  ByteReader Body(const ChunkHeader& c) const { return file_.Range(c.start + kHeaderSize, c.end); }

  void WalkEditorChunk(const ChunkHeader& editor) {
    WalkChildren(editor.start + kHeaderSize, editor, [&](const ChunkHeader& c) {
      if (c.id == kNamedObject) ReadNamedObject(c);
    });
  }

  void ReadNamedObject(const ChunkHeader& chunk) {
    ByteReader body = Body(chunk);
    InputObject object;
    // A name without its zero byte ends after 80 bytes or at the chunk's end,
    // and the children start right after what was read.
    uint8_t byte;
    while (object.name.size() < kNameLimit && body.ReadU8(byte) && byte != 0) {
      object.name.push_back(static_cast<char>(byte));
    }
    // The name is cleaned before it is copied into the entry, so the entry carries the cleaned
    // name.
    CleanObjectName(object.name);
    object.entry.name = object.name;
    object.entry.index = run_.NextObjectIndex();
    Note("Working on: %s\n", object.name.c_str());
    WalkChildren(body.Position(), chunk, [&](const ChunkHeader& c) {
      if (c.id == kTriangleMesh) ReadTriangleMesh(c, object);
    });
    run_.FinishInputObject(object);
  }

  void ReadTriangleMesh(const ChunkHeader& mesh, InputObject& object) {
    std::optional<std::vector<Vec3>> points;
    std::optional<std::vector<Face>> faces;
    WalkChildren(mesh.start + kHeaderSize, mesh, [&](const ChunkHeader& c) {
      // A later point or face array in the same mesh replaces an earlier one.
      if (c.id == kPointArray) points = ReadPointArray(c);
      if (c.id == kFaceArray) faces = ReadFaceArray(c);
      if (c.id == kMeshMatrix) ReadMeshMatrix(c, object);
    });
    // A mesh with no face array empties the object, even one filled by an earlier mesh chunk, and
    // gives no triangles.
    if (!faces) {
      object.mesh.reset();
      object.accepted.clear();
      object.vertexCount = 0;
      object.triangleCount = 0;
      object.entry.triangleCount = 0;
      return;
    }
    // Without a point array every face fails the index test below, so points is only dereferenced
    // when it holds the points.
    const size_t pointCount = points ? points->size() : 0;
    CreateObjectTables(object, static_cast<uint32_t>(pointCount));
    const unsigned n = static_cast<unsigned>(faces->size());
    for (unsigned i = 0; i < n; ++i) {
      ShowProgress(i, n);
      const Face& f = (*faces)[i];
      if (f.a >= pointCount || f.b >= pointCount || f.c >= pointCount) {
        run_.RejectInvalid(static_cast<int>(i));
        continue;
      }
      run_.TakeTriangle(object, static_cast<int>(i), (*points)[f.a], (*points)[f.b], (*points)[f.c]);
    }
    run_.EndTriangles(object);
  }

  std::vector<Vec3> ReadPointArray(const ChunkHeader& chunk) const {
    // Twelve bytes per point, three floats; the count is cut to whole points in the body.
    return ReadCountedArray<Vec3>(Body(chunk), ByteOrder::kLittleEndian, 12, [](ByteReader& body, Vec3& p) {
      float x, y, z;
      body.ReadF32LE(x);
      body.ReadF32LE(y);
      body.ReadF32LE(z);
      p = {x, y, z};
    });
  }

  // The face flags are read past and not used.
  std::vector<Face> ReadFaceArray(const ChunkHeader& chunk) const {
    // Eight bytes per face: three vertex indices and a flags word.
    return ReadCountedArray<Face>(Body(chunk), ByteOrder::kLittleEndian, 8, [](ByteReader& body, Face& f) {
      body.ReadU16LE(f.a);
      body.ReadU16LE(f.b);
      body.ReadU16LE(f.c);
      body.Skip(2);
    });
  }

  // Kept for completeness of the record; the points are used as stored.
  void ReadMeshMatrix(const ChunkHeader& chunk, InputObject& object) const {
    ByteReader body = Body(chunk);
    // Starting from identity, a matrix chunk cut short keeps the values read so far and identity
    // for the rest.
    Matrix4Identity(object.matrix);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 3; ++col) {
        float v;
        if (!body.ReadF32LE(v)) return;
        object.matrix.m[4 * row + col] = v;
      }
    }
  }

  ByteReader file_;
  InputRun& run_;
};

}  // namespace

int Read3dsData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  InputRun run(settings, sink);
  Reader3ds reader(data, size, run);
  ChunkHeader main;
  // Anything but a main chunk id at offset 0, including a file under six bytes, is refused with 1.
  if (!reader.ReadChunkHeader(0, main) || main.id != kMain) {
    Error("No .3DS File\n");
    return 1;
  }
  reader.WalkMainChunk(main);
  return 0;
}

// Read3dsData is passed to ReadInputFile as the reader for the file's bytes.
int Read3dsFile(const Settings& settings, ObjectSink& sink) { return ReadInputFile(settings, sink, Read3dsData); }

}  // namespace zorvex
