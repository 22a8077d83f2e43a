/*
 * Reads an Imagine IFF object file held in memory and hands each object description to the input
 * run as one object. ReadImagineData checks the outer FORM header and its TDDD type, and then
 * WalkForm walks the FORM's children. Each OBJ group's children are walked next, and each DESC's
 * children are read into a name plus optional point, edge and face lists. Once a description's
 * children are read, its faces are built into triangles through their edges, and the object is
 * finished in the run. Every walk reads headers through ReadIffChunkHeader, which takes big-endian
 * ids and lengths and counts the pad byte after an odd body.
 */
#include "formats/chunked/reader_imagine.h"

#include <array>
#include <optional>
#include <vector>

#include "core/console.h"
#include "formats/byte_reader.h"
#include "formats/chunked/chunk_reading.h"
#include "formats/input_run.h"

namespace zorvex {

namespace {

// Packs four characters with the first in the high byte, so a constant equals what ReadU32BE gives
// for the same four bytes in the file. The unsigned char casts keep bytes above 0x7F from
// sign-extending into the upper bits.
constexpr uint32_t IffId(const char (&s)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[3]));
}

constexpr uint32_t kForm = IffId("FORM");
constexpr uint32_t kTddd = IffId("TDDD");
// The trailing space is part of the id.
constexpr uint32_t kObjectGroup = IffId("OBJ ");
constexpr uint32_t kDescription = IffId("DESC");
constexpr uint32_t kName = IffId("NAME");
constexpr uint32_t kPoints = IffId("PNTS");
constexpr uint32_t kEdges = IffId("EDGE");
constexpr uint32_t kFaces = IffId("FACE");

// A four-byte id followed by a four-byte big-endian body length.
constexpr uint64_t kHeaderSize = 8;
constexpr size_t kNameField = 18;
// Coordinates are 16.16 fixed point: a raw 65536 is 1.0 and a raw -32768 is -0.5.
constexpr double kFixedUnit = 1.0 / 65536.0;

// A chunk's place in the file: start is the offset of its id, and end is where the next sibling's
// header begins.
struct IffChunkHeader {
  uint32_t id = 0;
  uint64_t start = 0;
  // Header, body and the pad byte after an odd body.
  uint64_t size = 0;
  uint64_t end = 0;

  // Unlike 3DS, neither the id nor the length ends a level: an empty chunk is
  // an ordinary eight bytes.
  bool EndsLevelUndispatched() const { return false; }
  bool EndsLevelAfterDispatch() const { return false; }
};

using EdgePoints = std::array<uint16_t, 2>;
using FaceEdges = std::array<uint16_t, 3>;

class ReaderImagine {
 public:
  ReaderImagine(const uint8_t* data, size_t size, InputRun& run) : file_(data, size), run_(run) {}

  // False when fewer than eight bytes are left at pos.
  bool ReadIffChunkHeader(uint64_t pos, IffChunkHeader& h) const {
    ByteReader r = file_;
    r.Seek(pos);
    uint32_t length;
    if (!r.ReadU32BE(h.id) || !r.ReadU32BE(length)) return false;
    h.start = pos;
    // The length is widened to 64 bits before the additions, so a length near 2^32 cannot wrap.
    // For example, a 5-byte body gives size 8 + 5 + 1 = 14, and a 4-byte body gives 12. The end
    // may lie past the file; Body cuts it there.
    h.size = kHeaderSize + length + (length & 1u);
    h.end = h.start + h.size;
    return true;
  }

  // The chunk's body, cut at its end (pad byte included) and at the end of the file.
  ByteReader Body(const IffChunkHeader& c) const { return file_.Range(c.start + kHeaderSize, c.end); }

  // firstChild is the offset just past the form's four-byte type. Only OBJ children are
  // dispatched; the walk passes over any other chunk.
  void WalkForm(const IffChunkHeader& form, uint64_t firstChild) {
    run_.ParseFile([&] {
      WalkChildren(firstChild, form, [&](const IffChunkHeader& c) {
        if (c.id == kObjectGroup) WalkObjectGroup(c);
      });
    });
  }

 private:
  template <typename Dispatch>
  void WalkChildren(uint64_t pos, const IffChunkHeader& parent, Dispatch&& dispatch) {
    WalkChunkLevel<IffChunkHeader>(
        pos, parent.end, [this](uint64_t at, IffChunkHeader& h) { return ReadIffChunkHeader(at, h); }, dispatch);
  }

  void WalkObjectGroup(const IffChunkHeader& group) {
    // Nesting through TOBJ markers is not kept: every DESC is an object of its own.
    WalkChildren(group.start + kHeaderSize, group, [&](const IffChunkHeader& c) {
      if (c.id == kDescription) ReadObjectDescription(c);
    });
  }

  // The object index is taken before the children are read, so every DESC uses one index and is
  // finished in the run even when it yields no triangles.
  void ReadObjectDescription(const IffChunkHeader& desc) {
    InputObject object;
    object.entry.index = run_.NextObjectIndex();
    std::optional<std::vector<Vec3>> points;
    std::optional<std::vector<EdgePoints>> edges;
    std::optional<std::vector<FaceEdges>> faces;
    WalkChildren(desc.start + kHeaderSize, desc, [&](const IffChunkHeader& c) {
      if (c.id == kName) {
        object.name = ReadDescName(c);
        CleanObjectName(object.name);
        Note("Working on: %s\n", object.name.c_str());
      }
      // A repeated PNTS, EDGE or FACE chunk replaces the list read before it.
      if (c.id == kPoints) points = ReadPointList(c);
      if (c.id == kEdges) edges = ReadEdgeList(c);
      if (c.id == kFaces) faces = ReadFaceList(c);
    });
    // Without PNTS no triangles are built, whatever edges or faces were read.
    if (points) BuildDescTriangles(object, *points, edges, faces);
    // The entry gets the name only when a mesh with at least one triangle came out.
    if (object.mesh && object.triangleCount > 0) object.entry.name = object.name;
    run_.FinishInputObject(object);
  }

  // The 18-byte field keeps at most 17 characters: its last byte is always
  // taken as the terminator.
  std::string ReadDescName(const IffChunkHeader& chunk) const {
    ByteReader body = Body(chunk);
    std::string name;
    uint8_t byte;
    // Stops at 18 bytes, at a zero byte, or at the end of the body, whichever comes first.
    for (size_t read = 0; read < kNameField && body.ReadU8(byte) && byte != 0; ++read) {
      name.push_back(static_cast<char>(byte));
    }
    // Eighteen non-zero bytes are cut to their first 17.
    if (name.size() > kNameField - 1) name.resize(kNameField - 1);
    return name;
  }

  std::vector<Vec3> ReadPointList(const IffChunkHeader& chunk) const {
    // Each point is 12 bytes: three signed big-endian 16.16 values. A raw x of 0x00018000 gives
    // 1.5.
    return ReadCountedArray<Vec3>(Body(chunk), ByteOrder::kBigEndian, 12, [](ByteReader& body, Vec3& p) {
      int32_t x, y, z;
      body.ReadS32BE(x);
      body.ReadS32BE(y);
      body.ReadS32BE(z);
      p = {x * kFixedUnit, y * kFixedUnit, z * kFixedUnit};
    });
  }

  std::vector<EdgePoints> ReadEdgeList(const IffChunkHeader& chunk) const {
    // Each edge is 4 bytes: two 16-bit point numbers.
    return ReadCountedArray<EdgePoints>(Body(chunk), ByteOrder::kBigEndian, 4, [](ByteReader& body, EdgePoints& e) {
      for (uint16_t& point : e) body.ReadU16BE(point);
    });
  }

  std::vector<FaceEdges> ReadFaceList(const IffChunkHeader& chunk) const {
    // Each face is 6 bytes: three 16-bit edge numbers.
    return ReadCountedArray<FaceEdges>(Body(chunk), ByteOrder::kBigEndian, 6, [](ByteReader& body, FaceEdges& f) {
      for (uint16_t& edge : f) body.ReadU16BE(edge);
    });
  }

  // A face's corners come from its first two edges: the first edge gives the
  // first two corners in its stored direction, the second edge the point it
  // does not share with them. The third edge is not used.
  void BuildDescTriangles(InputObject& object, const std::vector<Vec3>& points,
                          const std::optional<std::vector<EdgePoints>>& edges,
                          const std::optional<std::vector<FaceEdges>>& faces) {
    // The count includes faces that are rejected below, and it is what CreateObjectTables
    // receives.
    const size_t faceCount = faces ? faces->size() : 0;
    CreateObjectTables(object, static_cast<uint32_t>(faceCount));
    const size_t edgeCount = edges ? edges->size() : 0;
    const size_t pointCount = points.size();
    for (size_t i = 0; i < faceCount; ++i) {
      const FaceEdges& f = (*faces)[i];
      // Without an EDGE list edgeCount is 0, so every face is rejected here and the edge list is
      // never dereferenced.
      if (f[0] >= edgeCount || f[1] >= edgeCount) {
        run_.RejectInvalid(static_cast<int>(i));
        continue;
      }
      const EdgePoints& first = (*edges)[f[0]];
      const EdgePoints& second = (*edges)[f[1]];
      if (first[0] >= pointCount || first[1] >= pointCount || second[0] >= pointCount || second[1] >= pointCount) {
        run_.RejectInvalid(static_cast<int>(i));
        continue;
      }
      const uint16_t u = first[0];
      const uint16_t v = first[1];
      // Example: first edge (3,7) and second edge (7,9) give the triangle 3,7,9; a second edge of
      // (2,3) gives 3,7,2.
      const uint16_t w = (second[0] == u || second[0] == v) ? second[1] : second[0];
      // i is the face's position in the FACE list and is passed for both taken and rejected faces.
      run_.TakeTriangle(object, static_cast<int>(i), points[u], points[v], points[w]);
    }
    // Called after the loop even when every face was rejected.
    run_.EndTriangles(object);
  }

  ByteReader file_;
  InputRun& run_;
};

}  // namespace

// Returns 1 when fewer than eight bytes are present, when the first id is not FORM, or when the
// form body has no TDDD type. Otherwise it returns 0, even if no objects were found.
int ReadImagineData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  InputRun run(settings, sink);
  ReaderImagine reader(data, size, run);
  IffChunkHeader form;
  if (!reader.ReadIffChunkHeader(0, form) || form.id != kForm) {
    Error("No .OBJ File\n");
    return 1;
  }
  ByteReader body = reader.Body(form);
  uint32_t formType = 0;
  if (!body.ReadU32BE(formType) || formType != kTddd) {
    Error("No TDDD File\n");
    return 1;
  }
  // The position just past the form type is where the form's first child begins.
  reader.WalkForm(form, body.Position());
  return 0;
}

int ReadImagineFile(const Settings& settings, ObjectSink& sink) {
  return ReadInputFile(settings, sink, ReadImagineData);
}

}  // namespace zorvex
