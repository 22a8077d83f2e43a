// Helpers of the 3DS and Imagine tests: a byte builder for hand-made chunk
// files, settings from a command line, and a sink that records what a
// reader hands on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/object_sink.h"
#include "process/intake.h"
#include "app/command_line.h"
#include "core/settings.h"
#include "formats/chunked/reader_3ds.h"
#include "formats/chunked/reader_imagine.h"

namespace zorvex::chunked_test {

// Builds test input byte by byte in a string. Every writer returns *this, so calls chain. The
// little-endian writers put the low byte first and the big-endian writers put the high byte first.
class Bytes {
 public:
  // Callers mask values to 0xFF before passing them, so only the low byte is meant to land in the
  // string.
  Bytes& U8(unsigned v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& U16LE(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  // Writes the low 16 bits first, then the high 16 bits. For example, 0x00000012 becomes the bytes
  // 12 00 00 00.
  Bytes& U32LE(uint32_t v) { return U16LE(v & 0xFFFF).U16LE(v >> 16); }
  // Writes the float's IEEE bit pattern unchanged, so NaN and infinity reach the file exactly,
  // which the non-finite 3DS test relies on.
  Bytes& F32LE(float v) { return U32LE(std::bit_cast<uint32_t>(v)); }
  Bytes& U16BE(unsigned v) { return U8((v >> 8) & 0xFF).U8(v & 0xFF); }
  // Writes the high half first. For example, 0x00010000 becomes 00 01 00 00.
  Bytes& U32BE(uint32_t v) { return U16BE(v >> 16).U16BE(v & 0xFFFF); }
  // 16.16 fixed point.
  Bytes& Fixed(double v) { return U32BE(static_cast<uint32_t>(static_cast<int32_t>(v * 65536.0))); }
  Bytes& Raw(const std::string& s) {
    s_ += s;
    return *this;
  }
  const std::string& str() const { return s_; }
  // The implicit conversion lets a Bytes be passed wherever a std::string is expected, as in
  // Chunk(0x4110, b).
  operator std::string() const { return s_; }

 private:
  std::string s_;
};

// A 3DS chunk: id, length of the whole chunk, body.
inline std::string Chunk(unsigned id, const std::string& body) {
  // The stored length counts the 6-byte header (2-byte id and 4-byte length) plus the body, so an
  // empty body gives the length 6.
  return Bytes().U16LE(id).U32LE(static_cast<uint32_t>(body.size() + 6)).Raw(body);
}
// A 3DS chunk header with the length given (for lying lengths).
inline std::string ChunkHeader(unsigned id, uint32_t length) { return Bytes().U16LE(id).U32LE(length); }

// Writes a 16-bit count, then three little-endian floats per point, inside chunk 0x4110.
inline std::string PointArray(const std::vector<std::array<float, 3>>& points) {
  Bytes b;
  b.U16LE(static_cast<unsigned>(points.size()));
  for (const auto& p : points) b.F32LE(p[0]).F32LE(p[1]).F32LE(p[2]);
  return Chunk(0x4110, b);
}
// Writes each face as four 16-bit words: the three point indices and a fourth word that is always
// 7.
inline std::string FaceArray(const std::vector<std::array<unsigned, 3>>& faces) {
  Bytes b;
  b.U16LE(static_cast<unsigned>(faces.size()));
  for (const auto& f : faces) b.U16LE(f[0]).U16LE(f[1]).U16LE(f[2]).U16LE(7);
  return Chunk(0x4120, b);
}
// The name ends at a zero byte, and the child chunks follow straight after it inside the same
// 0x4000 chunk.
inline std::string NamedObject(const std::string& name, const std::string& children) {
  return Chunk(0x4000, name + std::string(1, '\0') + children);
}
inline std::string Mesh(const std::string& children) { return Chunk(0x4100, children); }
// Puts the objects in a 0x3D3D chunk nested in a 0x4D4D chunk. A file that starts with 0x3D3D
// alone is refused by the reader.
inline std::string Scene3ds(const std::string& objects) { return Chunk(0x4D4D, Chunk(0x3D3D, objects)); }

// One unit right triangle in the plane z = 0, as points and a face.
inline std::string UnitTriangleMesh() {
  return Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + FaceArray({{0, 1, 2}}));
}

// An IFF chunk: id, body length, body, pad byte after an odd body.
inline std::string Iff(const std::string& id, const std::string& body) {
  // Unlike Chunk, the IFF length counts only the body, not the 8-byte header or the pad byte. A
  // 5-byte body is stored with length 5 and takes 14 bytes in all.
  std::string s = Bytes().Raw(id).U32BE(static_cast<uint32_t>(body.size())).Raw(body);
  if (body.size() & 1u) s.push_back('\0');
  return s;
}
inline std::string IffName(const std::string& name) {
  std::string field = name;
  // The NAME field is always 18 bytes: shorter names are padded with zero bytes and longer names
  // are cut off.
  field.resize(18, '\0');
  return Iff("NAME", field);
}
inline std::string Points(const std::vector<std::array<double, 3>>& points) {
  Bytes b;
  b.U16BE(static_cast<unsigned>(points.size()));
  // Each coordinate is stored as 16.16 fixed point, big-endian, so 1.0 becomes 00 01 00 00.
  for (const auto& p : points) b.Fixed(p[0]).Fixed(p[1]).Fixed(p[2]);
  return Iff("PNTS", b);
}
inline std::string Edges(const std::vector<std::array<unsigned, 2>>& edges) {
  Bytes b;
  b.U16BE(static_cast<unsigned>(edges.size()));
  for (const auto& e : edges) b.U16BE(e[0]).U16BE(e[1]);
  return Iff("EDGE", b);
}
inline std::string Faces(const std::vector<std::array<unsigned, 3>>& faces) {
  Bytes b;
  b.U16BE(static_cast<unsigned>(faces.size()));
  for (const auto& f : faces) b.U16BE(f[0]).U16BE(f[1]).U16BE(f[2]);
  return Iff("FACE", b);
}
// The FORM body starts with the four-byte type "TDDD", followed by one "OBJ " chunk that holds the
// children.
inline std::string Tddd(const std::string& objChildren) {
  return Iff("FORM", "TDDD" + Iff("OBJ ", objChildren));
}
// The unit triangle as a description: edges 01, 12, 20 and one face.
inline std::string UnitTriangleDesc(const std::string& name) {
  // Face 0 names edges 0 and 1, namely (0,1) and (1,2), so its corners come out as points 0, 1 and
  // 2.
  return Iff("DESC", IffName(name) + Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Edges({{0, 1}, {1, 2}, {2, 0}}) +
                         Faces({{0, 1, 2}}));
}

// Settings as a command line gives them; the input path is only used in messages.
inline Settings SettingsFor(std::vector<std::string> args) {
  // The first entry stands in for the program name. The pointers from c_str() stay valid because
  // args is owned here and is never changed after they are taken.
  std::vector<const char*> argv = {"zorvex"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  Settings s;
  InitSettings(s);
  // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), s), 0);
  EXPECT_EQ(FinishSettings(s), 0);
  return s;
}

// Holds a copy of what the sink received. Triangles are stored as resolved corner positions rather
// than indices, so tests can compare coordinates directly.
struct Recorded {
  std::string name;
  int index = -1;
  int triangleCount = 0;
  int vertexCount = 0;
  Vec3 boundsMin, boundsMax;
  std::vector<std::array<Vec3, 3>> triangles;
};

// Counts open and close calls and keeps a Recorded for each object, whether it arrives alone or
// merged. ProcessObject returns true for every object.
class RecordingSink : public ObjectSink {
 public:
  void OpenOutputs() override { ++opened; }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) override {
    objects.push_back(Record(mesh, entry));
    return true;
  }
  void WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& s) override {
    merged.push_back(Record(mesh, entry));
    // Each merged write replaces sources, so only the last call's list is kept.
    sources = s;
  }
  void CloseOutputs() override { ++closed; }

  int opened = 0;
  int closed = 0;
  std::vector<Recorded> objects;
  std::vector<Recorded> merged;
  std::vector<int> sources;

 private:
  static Recorded Record(ObjectMesh& mesh, ObjectEntry& entry) {
    Recorded r;
    r.name = entry.name.value_or("<none>");
    r.index = entry.index;
    r.triangleCount = entry.triangleCount;
    r.vertexCount = mesh.vertices.Count();
    r.boundsMin = entry.boundsMin;
    r.boundsMax = entry.boundsMax;
    for (int t = 0; t < mesh.triangles.Count(); ++t) {
      const auto& v = mesh.triangles.Vertices(t);
      r.triangles.push_back({mesh.vertices.At(v[0]), mesh.vertices.At(v[1]), mesh.vertices.At(v[2])});
    }
    return r;
  }
};

// status stays -1 unless a reader's return value is stored.
struct ReadResult {
  int status = -1;
  std::string err;
  RecordingSink sink;
};

// One reader on the bytes, with the command line "<input> <inputOption> <options>".
inline ReadResult ReadWith(int (*readData)(const uint8_t*, size_t, const Settings&, ObjectSink&),
                           const std::string& input, const std::string& inputOption, const std::string& bytes,
                           const std::vector<std::string>& options) {
  // Builds the command line as the input path, then the reader option, then any extra options.
  std::vector<std::string> args = {input, inputOption};
  args.insert(args.end(), options.begin(), options.end());
  Settings s = SettingsFor(args);
  ReadResult r;
  ::testing::internal::CaptureStderr();
  // Capture starts only after SettingsFor has run, so err holds just what the reader writes to
  // standard error.
  r.status = readData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s, r.sink);
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

inline ReadResult Read3ds(const std::string& bytes, const std::vector<std::string>& options = {}) {
  return ReadWith(Read3dsData, "in.3ds", "/i1", bytes, options);
}

inline ReadResult ReadImagine(const std::string& bytes, const std::vector<std::string>& options = {}) {
  return ReadWith(ReadImagineData, "in.obj", "/i2", bytes, options);
}

// Compares coordinates exactly with no tolerance; the test values are exactly representable. On
// failure the message shows the actual coordinates.
inline ::testing::AssertionResult IsAt(const Vec3& v, double x, double y, double z) {
  if (v.x == x && v.y == y && v.z == z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << x << ", " << y
                                       << ", " << z << ")";
}

// Standard error without the progress lines ("<n>%   \r").
inline std::string WithoutProgress(const std::string& err) {
  // Splits the text at each \r or \n. A piece that ends in \r and contains '%' is dropped together
  // with its \r; every other piece keeps its terminator. For example, "Working on: A\n0%   \r100%
  // \r" becomes "Working on: A\n".
  std::string out;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find_first_of("\r\n", start);
    if (end == std::string::npos) end = err.size();
    std::string piece = err.substr(start, end - start);
    bool progress = end < err.size() && err[end] == '\r' && piece.find('%') != std::string::npos;
    // A final piece with no terminator after it is kept as it is.
    if (!progress) out += piece + (end < err.size() ? std::string(1, err[end]) : "");
    start = end + 1;
  }
  return out;
}

}  // namespace zorvex::chunked_test
