/*
 * Tests Read3dsData on 3DS files built by hand with the chunk helpers. Each test runs the reader
 * through Read3ds with command-line options, then checks the returned status, the text written to
 * standard error, and what the recording sink received. The files cover refusal of other input,
 * one object per named mesh, progress and verbose output, chunk lengths that are zero, too short
 * or wrapping, name cleaning, removal of invalid and degenerate faces, cut-off files, sizing, and
 * merging into one object under /o5.
 */
#include "formats/chunked/reader_3ds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chunked_test_util.h"

namespace zorvex {
namespace {

using namespace chunked_test;

TEST(Reader3ds, FilesOfAnotherKindAreRefusedWithoutOutputs) {
  // None of these begins with a complete 0x4D4D header. For each one the reader returns 1, prints
  // a single message, and never opens its outputs.
  const std::string cases[] = {
      "",                                 // empty
      std::string("\x4D\x4D\x0C\x00", 4),  // header cut short
      "this is not 3ds\r\n",              // text
      Chunk(0x3D3D, ""),                  // editor chunk first
  };
  for (const std::string& bytes : cases) {
    ReadResult r = Read3ds(bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "No .3DS File\n");
    EXPECT_EQ(r.sink.opened, 0);
  }
}

TEST(Reader3ds, ReadsEachNamedMeshAsItsOwnObject) {
  // Tri is the unit triangle. Quad has four points at z = 1 and two faces.
  std::string file = Scene3ds(NamedObject("Tri", UnitTriangleMesh()) +
                              NamedObject("Quad", Mesh(PointArray({{0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}}) +
                                                       FaceArray({{0, 1, 2}, {0, 2, 3}}))));
  ReadResult r = Read3ds(file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.sink.opened, 1);
  EXPECT_EQ(r.sink.closed, 1);
  // With progress lines removed, only one announcement per object remains, in file order.
  EXPECT_EQ(WithoutProgress(r.err), "Working on: Tri\nWorking on: Quad\n");
  ASSERT_EQ(r.sink.objects.size(), 2u);
  const Recorded& tri = r.sink.objects[0];
  EXPECT_EQ(tri.name, "Tri");
  // Objects are numbered from 0 in the order they appear in the file.
  EXPECT_EQ(tri.index, 0);
  EXPECT_EQ(tri.triangleCount, 1);
  ASSERT_EQ(tri.triangles.size(), 1u);
  EXPECT_TRUE(IsAt(tri.triangles[0][0], 0, 0, 0));
  EXPECT_TRUE(IsAt(tri.triangles[0][1], 1, 0, 0));
  EXPECT_TRUE(IsAt(tri.triangles[0][2], 0, 1, 0));
  const Recorded& quad = r.sink.objects[1];
  EXPECT_EQ(quad.index, 1);
  EXPECT_EQ(quad.triangleCount, 2);
  EXPECT_EQ(quad.vertexCount, 4);
  // The quad's four points give a minimum of (0,0,1) and a maximum of (2,3,1).
  EXPECT_TRUE(IsAt(quad.boundsMin, 0, 0, 1));
  EXPECT_TRUE(IsAt(quad.boundsMax, 2, 3, 1));
  // The second face is (0,2,3), so its third corner is point 3 at (0,3,1).
  EXPECT_TRUE(IsAt(quad.triangles[1][2], 0, 3, 1));
}

TEST(Reader3ds, ProgressRunsOverPointsFacesAndTrianglesWithoutVerbose) {
  // 4 points: 0 33 66 100; 3 faces read: 0 50 100; 3 faces formed: 0 50 100,
  // the degenerate one reported right after its own percentage.
  std::string mesh = Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) +
                          FaceArray({{0, 1, 2}, {0, 1, 1}, {0, 2, 3}}));
  ReadResult r = Read3ds(Scene3ds(NamedObject("Q", mesh)));
  // Progress is written even without /v, and each line ends in \r so that it overwrites the
  // previous one. Face 1, (0,1,1), repeats point 1.
  EXPECT_EQ(r.err,
            "Working on: Q\n"
            "0%   \r33%   \r66%   \r100%   \r"
            "0%   \r50%   \r100%   \r"
            "0%   \r50%   \rRemoving degenerate tri 1\n100%   \r");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  // Three faces minus the degenerate one leave 2 triangles.
  EXPECT_EQ(r.sink.objects[0].triangleCount, 2);

  // With /v the report follows the mesh, between the parsing messages.
  ReadResult v = Read3ds(Scene3ds(NamedObject("Q", mesh)), {"/v", "/x2"});
  // The maximum <2,2,0> is the unit square's corner (1,1,0) doubled by /x2.
  EXPECT_EQ(WithoutProgress(v.err),
            "Parsing in.3ds started ...      \nWorking on: Q\nRemoving degenerate tri 1\n"
            "Object    : Q\nTriangles : 2\nMin : <0.000000,0.000000,0.000000>\nMax : <2.000000,2.000000,0.000000>\n"
            "Parsing finished       \n");
}

TEST(Reader3ds, AChunkOfIdZeroEndsItsLevel) {
  // Inside the editor: the object after the id-0 chunk is not read; inside a
  // mesh: the face array after it is not read, so the object has no faces.
  ReadResult editor = Read3ds(
      Scene3ds(NamedObject("A", UnitTriangleMesh()) + Chunk(0, "zz") + NamedObject("B", UnitTriangleMesh())));
  ASSERT_EQ(editor.sink.objects.size(), 1u);
  EXPECT_EQ(editor.sink.objects[0].name, "A");

  std::string mesh = Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Chunk(0, "") + FaceArray({{0, 1, 2}}));
  ReadResult inMesh = Read3ds(Scene3ds(NamedObject("C", mesh) + NamedObject("D", UnitTriangleMesh())));
  ASSERT_EQ(inMesh.sink.objects.size(), 1u);
  // D is still read because only C's mesh level ended. Its index of 1 shows that C still took
  // number 0.
  EXPECT_EQ(inMesh.sink.objects[0].name, "D");
  EXPECT_EQ(inMesh.sink.objects[0].index, 1);
}

TEST(Reader3ds, LightsAndCamerasTakeAnObjectNumberButYieldNothing) {
  // A 0x4600 chunk with three floats is the only child of Lamp.
  std::string light = NamedObject("Lamp", Chunk(0x4600, Bytes().F32LE(1).F32LE(2).F32LE(3)));
  std::string meshWithoutFaces = NamedObject("Cloud", Mesh(PointArray({{0, 0, 0}})));
  ReadResult r = Read3ds(Scene3ds(light + meshWithoutFaces + NamedObject("Tri", UnitTriangleMesh())), {"/v"});
  ASSERT_EQ(r.sink.objects.size(), 1u);
  // Lamp and Cloud took numbers 0 and 1, so Tri is 2.
  EXPECT_EQ(r.sink.objects[0].index, 2);
  const std::string err = WithoutProgress(r.err);
  // Under /v, each object that yields nothing is followed by a Cleanup line.
  EXPECT_NE(err.find("Working on: Lamp\nCleanup       \nWorking on: Cloud\nCleanup       \nWorking on: Tri\n"),
            std::string::npos)
      << err;
}

TEST(Reader3ds, NamesAreCleaned) {
  // As the pairs show, quotes are dropped, spaces, dots and dashes become '_', a leading digit
  // gets an 'N' in front, and surrounding whitespace is trimmed. An inner byte 0xE9 becomes '_',
  // while one at the edge is dropped.
  const struct {
    std::string stored, cleaned;
  } cases[] = {
      {"\"Box 01\"", "Box_01"}, {"3D-Part", "N3D_Part"},        {"   ", ""}, {"\"Car.body\"", "Car_body"},
      {"12", "N12"},            {"  name\t\r\xE9", "name"}, {"", ""},  {"a\xE9z", "a_z"},
  };
  for (const auto& c : cases) {
    ReadResult r = Read3ds(Scene3ds(NamedObject(c.stored, UnitTriangleMesh())));
    ASSERT_EQ(r.sink.objects.size(), 1u) << c.stored;
    EXPECT_EQ(r.sink.objects[0].name, c.cleaned) << c.stored;
  }
}

TEST(Reader3ds, NameWithoutZeroByteIsCutAtEightyBytesAndTheChildrenFollow) {
  // With no zero byte, the name stops after 80 bytes, and the bytes that follow are read as child
  // chunks, so the mesh right behind the name is still found.
  const std::string name(80, 'n');
  std::string object = Chunk(0x4000, name + UnitTriangleMesh());
  ReadResult r = Read3ds(Scene3ds(object));
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, name);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);
}

TEST(Reader3ds, FacesNamingMissingPointsAreDroppedAsInvalid) {
  // Face 1 names point 3, but there are only points 0 to 2.
  std::string badIndex = NamedObject(
      "A", Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + FaceArray({{0, 1, 2}, {0, 1, 3}, {2, 1, 0}})));
  ReadResult r = Read3ds(Scene3ds(badIndex));
  EXPECT_EQ(WithoutProgress(r.err), "Working on: A\nRemoving invalid tri 1\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);  // faces 0 and 2 are one triangle

  // Without a point array every face is invalid, and an object left with no triangles never
  // reaches the sink.
  ReadResult noPoints = Read3ds(Scene3ds(NamedObject("B", Mesh(FaceArray({{0, 0, 0}, {0, 1, 2}})))));
  EXPECT_EQ(WithoutProgress(noPoints.err), "Working on: B\nRemoving invalid tri 0\nRemoving invalid tri 1\n");
  EXPECT_TRUE(noPoints.sink.objects.empty());
}

TEST(Reader3ds, DegenerateAndNonFiniteTrianglesAreDroppedByFaceNumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Face 0 (0,1,3) lies entirely on the x axis, so it is degenerate. Face 1 uses the NaN point and
  // face 3 the infinite one, so both are invalid. Only face 2 survives, and the reports keep the
  // faces' original numbers.
  std::string object =
      NamedObject("A", Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {nan, 0, 0}, {0, inf, 0}}) +
                            FaceArray({{0, 1, 3}, {0, 1, 4}, {0, 1, 2}, {5, 1, 2}})));
  ReadResult r = Read3ds(Scene3ds(object));
  EXPECT_EQ(WithoutProgress(r.err),
            "Working on: A\nRemoving degenerate tri 0\nRemoving invalid tri 1\nRemoving invalid tri 3\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);
}

TEST(Reader3ds, LengthsThatWrapOrStallEndTheirLevel) {
  // A length that wraps the 32-bit end would send the walk backwards for ever;
  // one below the header size would never move it.
  const uint32_t lengths[] = {0xFFFFFFF0u, 0xFFFFFFFFu, 0, 1, 5};
  for (uint32_t length : lengths) {
    std::string editorBody = NamedObject("Before", UnitTriangleMesh()) + ChunkHeader(0x1234, length) +
                             NamedObject("After", UnitTriangleMesh());
    ReadResult r = Read3ds(Scene3ds(editorBody));
    EXPECT_EQ(r.status, 0);
    // After, which lies behind the bad header, is skipped, yet the read still succeeds and the
    // outputs are closed.
    ASSERT_EQ(r.sink.objects.size(), 1u) << length;
    EXPECT_EQ(r.sink.objects[0].name, "Before");
    EXPECT_EQ(r.sink.closed, 1);
  }
}

TEST(Reader3ds, AnEmptyChunkEndsOnlyItsOwnObject) {
  // A 0x4100 header with length 0 comes right after Stop's name. Stop's real mesh, which follows
  // it, is never reached, but the editor level goes on to Next.
  std::string stopped = Chunk(0x4000, std::string("Stop\0", 5) + ChunkHeader(0x4100, 0) + UnitTriangleMesh());
  ReadResult r = Read3ds(Scene3ds(stopped + NamedObject("Next", UnitTriangleMesh())));
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, "Next");
}

TEST(Reader3ds, ArraysKeepOnlyTheEntriesInsideTheirChunk) {
  // Point array claiming 4 points but holding 3; face array claiming 9 faces
  // with 2 inside its chunk and a third right behind it, in the mesh chunk.
  std::string points = Chunk(0x4110, Bytes().U16LE(4).F32LE(0).F32LE(0).F32LE(0).F32LE(1).F32LE(0).F32LE(0).F32LE(0)
                                         .F32LE(1).F32LE(0));
  // After the count there are eight words, which make two faces: (0,1,2) and (0,1,3), each with a
  // fourth word of 0.
  std::string faces = Chunk(0x4120, Bytes().U16LE(9).U16LE(0).U16LE(1).U16LE(2).U16LE(0).U16LE(0).U16LE(1).U16LE(3)
                                        .U16LE(0));
  std::string behind = Bytes().U16LE(2).U16LE(1).U16LE(0).U16LE(0);
  ReadResult r = Read3ds(Scene3ds(NamedObject("A", Mesh(points + faces + behind))));
  // The third face, which lies behind the face chunk, is never read, so only face 1 is reported.
  EXPECT_EQ(WithoutProgress(r.err), "Working on: A\nRemoving invalid tri 1\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);
  EXPECT_EQ(r.sink.objects[0].vertexCount, 3);
}

TEST(Reader3ds, AFileCutShortKeepsWhatItHolds) {
  std::string file = Scene3ds(NamedObject("A", UnitTriangleMesh()) + NamedObject("B", UnitTriangleMesh()));
  // Cut inside B's face array: its face is gone, A is whole.
  ReadResult r = Read3ds(file.substr(0, file.size() - 4));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, "A");
  EXPECT_NE(r.err.find("Working on: B\n"), std::string::npos);
}

TEST(Reader3ds, SizingScalesPointsAndBoundsButNotTheMatrix) {
  // The 0x4160 chunk holds an identity 3×3 block followed by the values 100, 200 and 300.
  std::string matrix = Chunk(0x4160, Bytes()
                                         .F32LE(1).F32LE(0).F32LE(0)
                                         .F32LE(0).F32LE(1).F32LE(0)
                                         .F32LE(0).F32LE(0).F32LE(1)
                                         .F32LE(100).F32LE(200).F32LE(300));
  std::string mesh = Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + matrix +
                          Chunk(0x4120, Bytes().U16LE(1).U16LE(0).U16LE(1).U16LE(2).U16LE(0).Raw(Chunk(0x4150, "xx"))));
  ReadResult r = Read3ds(Scene3ds(NamedObject("A", mesh)), {"/x2", "/t1"});
  ASSERT_EQ(r.sink.objects.size(), 1u);
  // /x2 doubles the point (1,0,0) to (2,0,0). The values 100, 200 and 300 appear in neither the
  // points nor the bounds.
  EXPECT_TRUE(IsAt(r.sink.objects[0].triangles[0][1], 2, 0, 0));
  EXPECT_TRUE(IsAt(r.sink.objects[0].boundsMax, 2, 2, 0));
}

TEST(Reader3ds, ALaterMeshReplacesAnEarlierOne) {
  std::string second = Mesh(PointArray({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}) + FaceArray({{0, 1, 2}}));
  ReadResult r = Read3ds(Scene3ds(NamedObject("A", UnitTriangleMesh() + second)));
  ASSERT_EQ(r.sink.objects.size(), 1u);
  // The second Mesh's z = 5 gives the minimum, and only its one face is counted.
  EXPECT_TRUE(IsAt(r.sink.objects[0].boundsMin, 0, 0, 5));
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);
}

TEST(Reader3ds, HighLightOutputMergesEveryObjectIntoOne) {
  std::string shared = NamedObject("Again", UnitTriangleMesh());  // repeats First's triangle
  std::string second =
      NamedObject("Second", Mesh(PointArray({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {5, 5, 5}}) +
                                 FaceArray({{0, 1, 2}, {1, 3, 2}})));
  // Empty has a single point and no faces. Again repeats First's triangle, and Second adds two
  // triangles.
  std::string file = Scene3ds(NamedObject("Empty", Mesh(PointArray({{0, 0, 0}}))) +
                              NamedObject("First", UnitTriangleMesh()) + shared + second);
  ReadResult r = Read3ds(file, {"/o5", "/v"});
  EXPECT_TRUE(r.sink.objects.empty());
  ASSERT_EQ(r.sink.merged.size(), 1u);
  const Recorded& m = r.sink.merged[0];
  // The merged object takes the name of First, the first object that has triangles.
  EXPECT_EQ(m.name, "First");
  // The three triangles are First's one and Second's two; Again's copy is not counted again.
  EXPECT_EQ(m.triangleCount, 3);
  EXPECT_TRUE(IsAt(m.boundsMin, 0, 0, 0));
  EXPECT_TRUE(IsAt(m.boundsMax, 5, 5, 5));
  // "Again" contributed only a repeat, yet counts as object 1.
  EXPECT_EQ(r.sink.sources, (std::vector<int>{0, 2, 2}));
  const std::string err = WithoutProgress(r.err);
  // Under /v, each object's report follows its "Working on" line, and a final Cleanup comes before
  // "Parsing finished".
  EXPECT_NE(err.find("Working on: Second\nObject    : Second\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Cleanup       \nParsing finished       \n"), std::string::npos) << err;
}

}  // namespace
}  // namespace zorvex
