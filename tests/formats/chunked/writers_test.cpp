/*
 * Checks the 3DS and Imagine writers byte for byte against chunk trees built with the test
 * helpers, and checks how SplitIntoParts cuts large meshes. TestObject takes raw triangles into an
 * object's mesh, feature-edge tables and entry. Reduce runs the edge reduction with the test's
 * settings, and Data bundles the tables for a writer. WriteAll opens a writer on a scratch file,
 * writes each object while stderr is captured, closes it and returns the file's bytes. Each
 * writing test reduces its objects before calling WriteAll, as the pipeline does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "chunked_test_util.h"
#include "formats/chunked/mesh_parts.h"
#include "formats/chunked/writer_3ds.h"
#include "formats/chunked/writer_imagine.h"
#include "process/edge_reduction.h"

namespace zorvex {
namespace {

using namespace chunked_test;
namespace fs = std::filesystem;

// One object's tables, filled by the intake and reduced as the pipeline does.
struct TestObject {
  // Both tables are sized from the input triangle count. Every corner of every triangle goes
  // through UpdateObjectBounds with the same first flag.
  explicit TestObject(const std::vector<std::array<Vec3, 3>>& triangles, std::string name = "obj")
      : mesh(static_cast<uint32_t>(triangles.size())), features(static_cast<uint32_t>(triangles.size())) {
    bool first = true;
    for (const auto& t : triangles) {
      AddMeshTriangle(mesh, t[0], t[1], t[2]);
      for (const Vec3& p : t) UpdateObjectBounds(entry, p, first);
    }
    entry.name = std::move(name);
    // The count is read back from the triangle table after intake, so it is what AddMeshTriangle
    // stored rather than the input size.
    entry.triangleCount = mesh.triangles.Count();
  }
  void Reduce(const Settings& s) { ReduceEdges(mesh, features, s); }
  // Called once per write, so any change a writer makes through the entry is visible in the
  // TestObject afterwards; the name check in the flags test relies on this.
  ObjectData Data() {
    return ObjectData{mesh.vertices, mesh.triangles, mesh.edges, features.vertices, features.edges, entry};
  }
  ObjectMesh mesh;
  FeatureEdges features;
  ObjectEntry entry;
};

// Writes the objects with a fresh writer into a scratch file and returns its bytes.
std::string WriteAll(Writer& writer, std::vector<TestObject*> objects, const Settings& s, std::string* err = nullptr) {
  // The process id keeps parallel test processes apart; within one process every call reuses the
  // same path, and the file is removed once read.
  fs::path path = fs::temp_directory_path() / ("zorvex-writer-" + std::to_string(::getpid()) + ".bin");
  EXPECT_TRUE(writer.Open(path.string()));
  ::testing::internal::CaptureStderr();
  for (TestObject* o : objects) {
    ObjectData data = o->Data();
    writer.WriteObject(data, s);
  }
  std::string captured = ::testing::internal::GetCapturedStderr();
  if (err) *err = captured;
  EXPECT_TRUE(writer.Close());
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  fs::remove(path);
  return bytes.str();
}

const std::vector<std::array<Vec3, 3>> kUnitTriangle = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}};

TEST(Writer3ds, AnEmptyRunIsTwelveBytes) {
  Writer3ds writer;
  EXPECT_EQ(WriteAll(writer, {}, SettingsFor({"x.raw"})), std::string("\x4D\x4D\x0C\x00\x00\x00\x3D\x3D\x06\x00\x00\x00", 12));
}

TEST(Writer3ds, OneTriangleWithItsShortNameMatrixAndFlags) {
  const Settings s = SettingsFor({"x.raw", "/o7"});
  TestObject object(kUnitTriangle, "LongObjectName");
  object.Reduce(s);
  Writer3ds writer;
  // The 14-character name is cut to 10 characters plus a NUL. The 0x4160 chunk holds twelve
  // little-endian floats: an identity 3x3 followed by a zero translation.
  const std::string expected = Scene3ds(Chunk(
      0x4000, std::string("LongObject\0", 11) +
                  Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                       Chunk(0x4160, Bytes().F32LE(1).F32LE(0).F32LE(0).F32LE(0).F32LE(1).F32LE(0).F32LE(0)
                                         .F32LE(0).F32LE(1).F32LE(0).F32LE(0).F32LE(0)) +
                       FaceArray({{0, 1, 2}}))));  // all three border edges kept: flags 7
  EXPECT_EQ(WriteAll(writer, {&object}, s), expected);
}

TEST(Writer3ds, FlagsShowOnlyTheKeptEdgesAndNamesAreCleanedFirst) {
  // Two coplanar triangles: the shared diagonal is not a feature edge.
  TestObject object({{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}}, {Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}},
                    "my cube\nrest");
  const Settings s = SettingsFor({"x.raw", "/o7"});
  object.Reduce(s);
  Writer3ds writer;
  std::string bytes = WriteAll(writer, {&object}, s);
  // The writer rewrites the entry's name in place: the text after the newline is dropped and the
  // space becomes an underscore.
  EXPECT_EQ(*object.entry.name, "my_cube");
  ASSERT_NE(bytes.find(std::string("my_cube\0", 8)), std::string::npos);
  // Face (0,1,2): ab and bc border, ca the diagonal; face (0,2,3): ab the diagonal.
  const std::string faces = Bytes().U16LE(0x4120).U32LE(24).U16LE(2).U16LE(0).U16LE(1).U16LE(2).U16LE(6)
                                .U16LE(0).U16LE(2).U16LE(3).U16LE(3);
  // The face chunk ends the file, so the file's tail is compared.
  EXPECT_EQ(bytes.substr(bytes.size() - faces.size()), faces);
}

TEST(WriterImagine, AnEmptyRunIsTheRootObjectOnly) {
  const std::string root =
      Iff("DESC", IffName("MAIN_AXIS") + Iff("SHP2", Bytes().U16BE(2).U16BE(0)) +
                      Iff("POSI", Bytes().Fixed(0).Fixed(0).Fixed(0)) +
                      Iff("AXIS", Bytes().Fixed(1).Fixed(0).Fixed(0).Fixed(0).Fixed(1).Fixed(0).Fixed(0).Fixed(0).Fixed(1)) +
                      Iff("SIZE", Bytes().Fixed(32).Fixed(32).Fixed(32)));
  const std::string expected = Tddd(root + Iff("TOBJ", ""));
  // The empty file's size is the baseline for the offsets used in the one-object test below.
  ASSERT_EQ(expected.size(), 158u);
  WriterImagine writer;
  EXPECT_EQ(WriteAll(writer, {}, SettingsFor({"x.raw"})), expected);
}

std::string ObjectDesc(const std::string& name, const Vec3& centre, const std::string& meshChunks, bool flags) {
  return Iff("DESC", Iff("NAME", name) + Iff("SHP2", Bytes().U16BE(2).U16BE(0)) +
                         Iff("POSI", Bytes().Fixed(centre.x).Fixed(centre.y).Fixed(centre.z)) +
                         Iff("AXIS", Bytes().Fixed(1).Fixed(0).Fixed(0).Fixed(0).Fixed(1).Fixed(0).Fixed(0).Fixed(0)
                                         .Fixed(1)) +
                         Iff("SIZE", Bytes().Fixed(32).Fixed(32).Fixed(32)) + meshChunks +
                         Iff("PRP1", Bytes().U32BE(0).U8(0).U8(flags ? 2 : 0).U8(1).U8(0))) +
         Iff("TOBJ", "");
}

TEST(WriterImagine, OneTriangleWithEdgeFlagsAndFaceColours) {
  const Settings s = SettingsFor({"x.raw", "/o10"});
  TestObject object(kUnitTriangle, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  object.Reduce(s);
  const std::string mesh = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Edges({{0, 1}, {1, 2}, {2, 0}}) +
                           Iff("EFLG", Bytes().U16BE(3).U8(0xCF).U8(0xCF).U8(0xCF)) + Faces({{0, 1, 2}}) +
                           Iff("CLST", Bytes().U16BE(1).U8(255).U8(255).U8(255)) +
                           Iff("RLST", Bytes().U16BE(1).U8(0).U8(0).U8(0)) +
                           Iff("TLST", Bytes().U16BE(1).U8(0).U8(0).U8(0));
  WriterImagine writer;
  std::string bytes = WriteAll(writer, {&object}, s);
  // The 26-letter name is cut to 18 letters. The centre (0.5, 0.5, 0) is the middle of the bounds
  // x 0..1, y 0..1, z 0.
  const std::string desc = ObjectDesc("ABCDEFGHIJKLMNOPQR", {0.5, 0.5, 0}, mesh, true);
  ASSERT_GT(bytes.size(), 158u);
  // The object starts at byte 150, right after the root's DESC. The file's last 158 - 150 = 8
  // bytes stay the root's empty TOBJ, so the object sits inside the root.
  EXPECT_EQ(bytes.substr(150, bytes.size() - 158), desc);
}

TEST(WriterImagine, WithoutEdgeDetectionThereIsNoFlagChunk) {
  const Settings s = SettingsFor({"x.raw", "/o10", "/e0"});
  TestObject object(kUnitTriangle, "t");
  object.Reduce(s);
  WriterImagine writer;
  std::string bytes = WriteAll(writer, {&object}, s);
  EXPECT_EQ(bytes.find("EFLG"), std::string::npos);
  // With /e0, the second flag byte of PRP1 is 0 instead of the 2 used when edges are flagged.
  EXPECT_NE(bytes.find(Iff("PRP1", Bytes().U32BE(0).U8(0).U8(0).U8(1).U8(0))), std::string::npos);
}

TEST(WriterImagine, SmoothEdgesLoseTheSharpBit) {
  // Coplanar pair: the diagonal is neither a feature nor sharp; /s0 makes every edge sharp.
  const std::vector<std::array<Vec3, 3>> pair = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}},
                                                 {Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}};
  // Under /s70 the flat diagonal stays smooth (0x0F). Under /s0 it gains 0x80 (0x8F), and the
  // border edges carry 0x40 on top of that (0xCF).
  for (const char* smooth : {"/s70", "/s0"}) {
    const Settings s = SettingsFor({"x.raw", "/o10", smooth});
    TestObject object(pair, "q");
    object.Reduce(s);
    WriterImagine writer;
    std::string bytes = WriteAll(writer, {&object}, s);
    const unsigned diagonal = std::string(smooth) == "/s0" ? 0x8F : 0x0F;
    // Edges in intake order: 01, 12, 20 (the diagonal), 23, 30.
    EXPECT_NE(bytes.find(Iff("EFLG", Bytes().U16BE(5).U8(0xCF).U8(0xCF).U8(diagonal).U8(0xCF).U8(0xCF))),
              std::string::npos)
        << smooth;
  }
}

// Values are 16.16 fixed point, truncated toward zero. For example, 1.5 * 65536 = 0x18000, and
// -1e-6 gives 0 rather than -1. 32767.99999 still fits as 0x7FFFFFFF, while 32768 would need 2^31
// and is clamped. -32768 fits exactly, and -32768.5 is clamped.
TEST(WriterImagine, FixedPointTruncatesAndClamps) {
  const struct {
    double v;
    uint32_t bits;
    bool clamped;
  } cases[] = {
      {1.5, 0x00018000u, false},        {-1.5, 0xFFFE8000u, false},      {0.75, 0x0000C000u, false},
      {1e-6, 0, false},                 {-1e-6, 0, false},               {32767.99999, 0x7FFFFFFFu, false},
      {-32768.0, 0x80000000u, false},   {32768.0, 0x7FFFFFFFu, true},    {-32768.5, 0x80000000u, true},
      {1e300, 0x7FFFFFFFu, true},       {-std::numeric_limits<double>::infinity(), 0x80000000u, true},
  };
  for (const auto& c : cases) {
    bool clamped = false;
    EXPECT_EQ(static_cast<uint32_t>(ImagineFixed(c.v, clamped)), c.bits) << c.v;
    EXPECT_EQ(clamped, c.clamped) << c.v;
  }
}

// x = 40000 lies above 32767 and y = -50000 below -32768. Both clamp, so each far object is named
// once, under its cleaned name, and near prints nothing.
TEST(WriterImagine, ClampingIsReportedOncePerObject) {
  const Settings s = SettingsFor({"x.raw", "/o10"});
  TestObject far({{Vec3{40000, 0, 0}, Vec3{40001, 0, 0}, Vec3{40000, 1, 0}}}, "far away");
  TestObject near(kUnitTriangle, "near");
  TestObject again({{Vec3{0, -50000, 0}, Vec3{1, -50000, 0}, Vec3{0, -49999, 0}}}, "again");
  for (TestObject* o : {&far, &near, &again}) o->Reduce(s);
  WriterImagine writer;
  std::string err;
  WriteAll(writer, {&far, &near, &again}, s, &err);
  EXPECT_EQ(WithoutProgress(err), "Coordinates clamped in far_away\nCoordinates clamped in again\n");
}

// The progress lines between "Writing ... started" and "Writing ... finished".
std::string WriterProgress(const std::string& err) {
  const std::string started = "started ...\n";
  size_t begin = err.find(started);
  size_t end = err.find("Writing ", begin);
  if (begin == std::string::npos || end == std::string::npos) return "<no framing>";
  begin += started.size();
  return err.substr(begin, end - begin);
}

TEST(ChunkedWriters, VerboseProgressRunsOverEveryListOfTheObject) {
  // Two triangles: 4 points (0 33 66 100), 5 edges (0 25 50 75 100), 2 faces (0 100).
  const std::vector<std::array<Vec3, 3>> pair = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}},
                                                 {Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}};
  // The figures fit i * 100 / (n - 1) truncated: with 4 points, 200 / 3 gives 66. Each figure is
  // padded with spaces and ends in a carriage return.
  const std::string points = "0%   \r33%   \r66%   \r100%   \r";
  const std::string edges = "0%   \r25%   \r50%   \r75%   \r100%   \r";
  const std::string faces = "0%   \r100%   \r";
  const struct {
    std::function<std::unique_ptr<Writer>()> make;
    std::string option, progress;
  } cases[] = {
      {[] { return std::make_unique<Writer3ds>(); }, "/o7", points + faces},
      // PNTS, EDGE, EFLG, FACE, CLST, RLST, TLST.
      {[] { return std::make_unique<WriterImagine>(); }, "/o10", points + edges + edges + faces + faces + faces + faces},
  };
  for (const auto& c : cases) {
    for (bool verbose : {true, false}) {
      const Settings s = verbose ? SettingsFor({"x.raw", c.option, "/v"}) : SettingsFor({"x.raw", c.option});
      TestObject object(pair, "q");
      // Reducing without /v keeps the reduction's own output out of err, so only the writer's
      // lines are compared.
      object.Reduce(SettingsFor({"x.raw", c.option}));  // quietly
      std::unique_ptr<Writer> writer = c.make();
      std::string err;
      WriteAll(*writer, {&object}, s, &err);
      if (verbose) {
        EXPECT_EQ(WriterProgress(err), c.progress) << c.option;
      } else {
        EXPECT_EQ(err, "") << c.option;
      }
    }
  }
}

TEST(MeshParts, AnObjectWithinTheLimitIsOnePartInTableOrder) {
  TestObject object({{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}}, {Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}});
  // Four points, five edges and two triangles all fit a limit of 5. The part's lists are indices
  // into the object's tables, in table order.
  auto parts = SplitIntoParts(object.mesh.vertices, object.mesh.triangles, &object.mesh.edges, 5);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].vertices, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(parts[0].edges, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(parts[0].triangleCount, 2);
}

TEST(MeshParts, PartsAreTheLongestRunsWithinEveryLimit) {
  // A strip of 6 triangles over the points 0..7: triangle t uses t, t+1, t+2.
  std::vector<std::array<Vec3, 3>> strip;
  for (int t = 0; t < 6; ++t) {
    auto p = [](int i) { return Vec3{static_cast<double>(i / 2), static_cast<double>(i % 2), 0}; };
    strip.push_back({p(t), p(t + 1), p(t + 2)});
  }
  TestObject object(strip);
  // Vertices limit: 5 points hold triangles 0..2 (points 0..4).
  auto byVertices = SplitIntoParts(object.mesh.vertices, object.mesh.triangles, nullptr, 5);
  ASSERT_EQ(byVertices.size(), 2u);
  EXPECT_EQ(byVertices[0].triangleCount, 3);
  EXPECT_EQ(byVertices[1].firstTriangle, 3);
  EXPECT_EQ(byVertices[1].vertices, (std::vector<int32_t>{3, 4, 5, 6, 7}));
  // Edges limit: triangle t adds two new edges after the first, so 7 edges hold 3 triangles.
  auto byEdges = SplitIntoParts(object.mesh.vertices, object.mesh.triangles, &object.mesh.edges, 7);
  ASSERT_EQ(byEdges.size(), 2u);
  EXPECT_EQ(byEdges[0].triangleCount, 3);
  EXPECT_EQ(byEdges[0].edges.size(), 7u);
}

TEST(MeshParts, ATriangleLimitCutsAClosedMeshAndRenumbersByFirstUse) {
  const Vec3 X{1, 0, 0}, x{-1, 0, 0}, Y{0, 1, 0}, y{0, -1, 0}, Z{0, 0, 1}, z{0, 0, -1};
  TestObject octahedron({{X, Y, Z}, {Y, x, Z}, {x, y, Z}, {y, X, Z}, {Y, X, z}, {x, Y, z}, {y, x, z}, {X, y, z}});
  // Points are numbered by intake as X0 Y1 Z2 x3 y4 z5. The first seven faces touch all six
  // points; the last face (X, y, z) leaves 0, 4, 5.
  auto parts = SplitIntoParts(octahedron.mesh.vertices, octahedron.mesh.triangles, nullptr, 7);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].triangleCount, 7);
  EXPECT_EQ(parts[0].vertices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(parts[1].firstTriangle, 7);
  EXPECT_EQ(parts[1].vertices, (std::vector<int32_t>{0, 4, 5}));
}

// A grid of 2 * n * n triangles with (n + 1)^2 points.
std::vector<std::array<Vec3, 3>> Grid(int n) {
  std::vector<std::array<Vec3, 3>> triangles;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      Vec3 a{double(i), double(j), 0}, b{double(i + 1), double(j), 0}, c{double(i + 1), double(j + 1), 0},
          d{double(i), double(j + 1), 0};
      triangles.push_back({a, b, c});
      triangles.push_back({a, c, d});
    }
  }
  return triangles;
}

// Sorting the corners makes triangles with the same corners compare equal whatever their winding.
std::array<std::array<double, 3>, 3> Sorted(const std::array<Vec3, 3>& t) {
  std::array<std::array<double, 3>, 3> c;
  for (int i = 0; i < 3; ++i) c[i] = {t[i].x, t[i].y, t[i].z};
  std::sort(c.begin(), c.end());
  return c;
}

// Writes the object, reads it back with the reader of the same format and
// checks that every triangle came back, in order, over several objects.
void ExpectSplitRoundTrip(Writer& writer, const std::vector<std::string>& readOptions,
                          const std::function<ReadResult(const std::string&, const std::vector<std::string>&)>& read) {
  const Settings s = SettingsFor({"x.raw", "/o7"});
  // 2 * 190^2 = 72200 triangles and 191^2 = 36481 points. Edges are 2 * 190 * 191 axis edges plus
  // 190^2 diagonals, 108680 in all. All three exceed 65535, so at least two parts must come back.
  const auto triangles = Grid(190);  // 72200 triangles, 36481 points, 108680 edges
  TestObject object(triangles, "grid");
  object.Reduce(s);
  std::string bytes = WriteAll(writer, {&object}, s);
  ReadResult back = read(bytes, readOptions);
  ASSERT_GE(back.sink.objects.size(), 2u);
  // k runs on across parts, so the triangles must return in their original order with none lost or
  // repeated.
  size_t k = 0;
  for (const Recorded& part : back.sink.objects) {
    EXPECT_EQ(part.name, "grid");
    EXPECT_LE(part.vertexCount, 65535);
    EXPECT_LE(part.triangleCount, 65535);
    for (const auto& t : part.triangles) {
      ASSERT_LT(k, triangles.size());
      // The Imagine reader takes a triangle's winding from its first edge, so
      // compare the corners as a set.
      EXPECT_EQ(Sorted(t), Sorted(triangles[k])) << k;
      ++k;
    }
  }
  EXPECT_EQ(k, triangles.size());
}

TEST(Writer3ds, ObjectsBeyondSixteenBitsAreSplitWithoutLoss) {
  Writer3ds writer;
  ExpectSplitRoundTrip(writer, {}, Read3ds);
}

TEST(WriterImagine, ObjectsBeyondSixteenBitsAreSplitWithoutLoss) {
  WriterImagine writer;
  ExpectSplitRoundTrip(writer, {}, ReadImagine);
}

}  // namespace
}  // namespace zorvex
