#include "formats/chunked/reader_3ds.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/console.h"
#include "formats/byte_reader.h"
#include "formats/chunked/input_object.h"

namespace zorvex {

namespace {

constexpr uint16_t kMainChunk = 0x4D4D;
constexpr uint16_t kEditorChunk = 0x3D3D;
constexpr uint16_t kNamedObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kPointArray = 0x4110;
constexpr uint16_t kFaceArray = 0x4120;
constexpr uint16_t kMeshMatrix = 0x4160;

constexpr uint64_t kHeaderSize = 6;
constexpr size_t kNameLimit = 80;
constexpr uint64_t kLastOffset = 0xFFFFFFFFu;

struct ChunkHeader {
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t length = 0;
  uint16_t id = 0;
};

struct Face {
  uint16_t a, b, c;
};

class Reader3ds {
 public:
  Reader3ds(const uint8_t* data, size_t size, InputRun& run) : file_(data, size), run_(run) {}

  // False when fewer than six bytes are left at pos.
  bool ReadChunkHeader(uint64_t pos, ChunkHeader& h) const {
    ByteReader r = file_;
    r.Seek(pos);
    if (!r.ReadU16LE(h.id) || !r.ReadU32LE(h.length)) return false;
    h.start = pos;
    h.end = pos + h.length;
    return true;
  }

  void WalkMainChunk(const ChunkHeader& main) {
    const Settings& s = run_.settings();
    run_.sink().OpenOutputs();
    if (run_.verbose()) Error("Parsing %s started ...      \n", s.inputFile.path.c_str());
    WalkChildren(main.start + kHeaderSize, main, [&](const ChunkHeader& c) {
      if (c.id == kEditorChunk) WalkEditorChunk(c);
    });
    if (run_.verbose()) Error("Parsing finished       \n");
    run_.WriteMergedObject();
    run_.sink().CloseOutputs();
  }

 private:
  // The children of parent from pos on. A child that passes its parent's
  // end, is shorter than its own header or ends beyond 32-bit offsets ends
  // the level undispatched: a wrapped end would send the walk backwards, and
  // a length below six would never move it forwards.
  template <typename Dispatch>
  void WalkChildren(uint64_t pos, const ChunkHeader& parent, Dispatch&& dispatch) {
    for (;;) {
      ChunkHeader c;
      if (!ReadChunkHeader(pos, c)) return;
      if (c.length < kHeaderSize || c.end > kLastOffset || c.end > parent.end) return;
      dispatch(c);
      if (c.id == 0) return;
      pos = c.end;
    }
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
    CleanObjectName(object.name);
    object.entry.name = object.name;
    object.entry.index = run_.NextObjectIndex();
    Error("Working on: %s\n", object.name.c_str());
    WalkChildren(body.Position(), chunk, [&](const ChunkHeader& c) {
      if (c.id == kTriangleMesh) ReadTriangleMesh(c, object);
    });
    run_.FinishInputObject(object);
  }

  void ReadTriangleMesh(const ChunkHeader& mesh, InputObject& object) {
    std::optional<std::vector<Vec3>> points;
    std::optional<std::vector<Face>> faces;
    WalkChildren(mesh.start + kHeaderSize, mesh, [&](const ChunkHeader& c) {
      if (c.id == kPointArray) points = ReadPointArray(c);
      if (c.id == kFaceArray) faces = ReadFaceArray(c);
      if (c.id == kMeshMatrix) ReadMeshMatrix(c, object);
    });
    if (!faces) {
      object.mesh.reset();
      object.accepted.clear();
      object.vertexCount = 0;
      object.triangleCount = 0;
      object.entry.triangleCount = 0;
      return;
    }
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

  // The count is cut to the entries that lie wholly inside the chunk, so a
  // lying count allocates nothing beyond the bytes that are there.
  std::vector<Vec3> ReadPointArray(const ChunkHeader& chunk) const {
    ByteReader body = Body(chunk);
    uint16_t declared = 0;
    body.ReadU16LE(declared);
    const unsigned n = static_cast<unsigned>(std::min<uint64_t>(declared, body.Remaining() / 12));
    std::vector<Vec3> points(n);
    for (unsigned i = 0; i < n; ++i) {
      ShowProgress(i, n);
      float x, y, z;
      body.ReadF32LE(x);
      body.ReadF32LE(y);
      body.ReadF32LE(z);
      points[i] = {x, y, z};
    }
    return points;
  }

  std::vector<Face> ReadFaceArray(const ChunkHeader& chunk) const {
    ByteReader body = Body(chunk);
    uint16_t declared = 0;
    body.ReadU16LE(declared);
    const unsigned n = static_cast<unsigned>(std::min<uint64_t>(declared, body.Remaining() / 8));
    std::vector<Face> faces(n);
    for (unsigned i = 0; i < n; ++i) {
      ShowProgress(i, n);
      uint16_t flags;
      body.ReadU16LE(faces[i].a);
      body.ReadU16LE(faces[i].b);
      body.ReadU16LE(faces[i].c);
      body.ReadU16LE(flags);
    }
    return faces;
  }

  // Kept for completeness of the record; the points are used as stored.
  void ReadMeshMatrix(const ChunkHeader& chunk, InputObject& object) const {
    ByteReader body = Body(chunk);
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
  if (!reader.ReadChunkHeader(0, main) || main.id != kMainChunk) {
    Error("No .3DS File\n");
    return 1;
  }
  reader.WalkMainChunk(main);
  return 0;
}

int Read3dsFile(const Settings& settings, ObjectSink& sink) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(settings.inputFile.path, bytes)) {
    std::fputs("File not found\n", stdout);
    return 1;
  }
  return Read3dsData(bytes.data(), bytes.size(), settings, sink);
}

}  // namespace zorvex
