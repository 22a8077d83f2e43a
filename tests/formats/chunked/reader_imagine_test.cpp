/*
 * Tests ReadImagineData on TDDD files built by hand with the IFF helpers. Each test runs the
 * reader through ReadImagine with options and checks the status, the standard error text and the
 * recorded objects. The files cover refusal of other input, how each face's corners come from its
 * first two edges, progress output, object numbering across descriptions, name length and
 * cleaning, removal of invalid and degenerate faces, padding and lying chunk lengths, cut-off
 * lists, sizing, and merging under /o5.
 */
#include "formats/chunked/reader_imagine.h"

#include <gtest/gtest.h>

#include "chunked_test_util.h"

namespace zorvex {
namespace {

using namespace chunked_test;

// The first three cases are not a FORM with a complete header and give "No .OBJ File". The last
// three are FORMs whose type is not a complete "TDDD" inside the FORM and give "No TDDD File".
TEST(ReaderImagine, FilesOfAnotherKindAreRefusedWithoutOutputs) {
  const struct {
    std::string bytes, message;
  } cases[] = {
      {"", "No .OBJ File\n"},
      {std::string("FORM\0\0", 6), "No .OBJ File\n"},
      {Iff("LIST", "TDDD"), "No .OBJ File\n"},
      {Iff("FORM", "ILBM"), "No TDDD File\n"},
      {Iff("FORM", ""), "No TDDD File\n"},  // the form type lies outside the FORM
      {Bytes().Raw("FORM").U32BE(4).Raw("TD"), "No TDDD File\n"},
  };
  for (const auto& c : cases) {
    ReadResult r = ReadImagine(c.bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.sink.opened, 0);
  }
}

// Face 0's third edge index is 9, which does not exist, yet the face is kept, so only the first
// two edges are used. Face 1 uses edges (0,3) and (1,2), giving corners 0, 3 and 1.
TEST(ReaderImagine, TrianglesFollowTheFirstEdgeAndTheOtherPointOfTheSecond) {
  // Face 0: edges (1,0) and (2,1): corners 1, 0, then 2.
  // Face 1: edges (0,3) and (1,2): the second shares no point, so its first point.
  std::string desc = Iff("DESC", IffName("Two") + Iff("POSI", Bytes().Fixed(50).Fixed(50).Fixed(50)) +
                                     Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) +
                                     Edges({{1, 0}, {2, 1}, {0, 3}, {1, 2}}) + Faces({{0, 1, 9}, {2, 3, 0}}));
  // The empty TOBJ chunk comes after the description, inside the OBJ chunk.
  ReadResult r = ReadImagine(Tddd(desc + Iff("TOBJ", "")));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(WithoutProgress(r.err), "Working on: Two\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  const Recorded& o = r.sink.objects[0];
  EXPECT_EQ(o.name, "Two");
  EXPECT_EQ(o.index, 0);
  ASSERT_EQ(o.triangles.size(), 2u);
  EXPECT_TRUE(IsAt(o.triangles[0][0], 1, 0, 0));
  EXPECT_TRUE(IsAt(o.triangles[0][1], 0, 0, 0));
  EXPECT_TRUE(IsAt(o.triangles[0][2], 0, 1, 0));
  EXPECT_TRUE(IsAt(o.triangles[1][0], 0, 0, 0));
  EXPECT_TRUE(IsAt(o.triangles[1][1], 0, 0, 1));
  EXPECT_TRUE(IsAt(o.triangles[1][2], 1, 0, 0));
  EXPECT_TRUE(IsAt(o.boundsMax, 1, 1, 1));  // POSI does not move the points
}

TEST(ReaderImagine, ProgressRunsOverPointsEdgesAndFacesButNotTriangles) {
  // 4 points: 0 33 66 100; 5 edges: 0 25 50 75 100; 2 faces: 0 100; forming
  // the triangles shows nothing.
  std::string desc = Iff("DESC", IffName("D") + Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) +
                                     Edges({{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}}) + Faces({{0, 1, 2}, {2, 3, 4}}));
  ReadResult r = ReadImagine(Tddd(desc));
  // Raw standard error is compared here, progress included. Two faces step straight from 0% to
  // 100%.
  EXPECT_EQ(r.err,
            "Working on: D\n"
            "0%   \r33%   \r66%   \r100%   \r"
            "0%   \r25%   \r50%   \r75%   \r100%   \r"
            "0%   \r100%   \r");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 2);
}

TEST(ReaderImagine, EveryDescriptionIsAnObjectWhateverItsNesting) {
  // MAIN_AXIS has no geometry, so it yields no object, but it takes number 0. That is why first is
  // 1 and second is 2.
  std::string root = Iff("DESC", IffName("MAIN_AXIS") + Iff("SHP2", Bytes().U16BE(2).U16BE(0)));
  std::string file = Tddd(root + UnitTriangleDesc("first") + Iff("TOBJ", "") + UnitTriangleDesc("second") +
                          Iff("TOBJ", "") + Iff("TOBJ", ""));
  ReadResult r = ReadImagine(file, {"/v"});
  ASSERT_EQ(r.sink.objects.size(), 2u);
  EXPECT_EQ(r.sink.objects[0].name, "first");
  EXPECT_EQ(r.sink.objects[0].index, 1);
  EXPECT_EQ(r.sink.objects[1].index, 2);
  // rfind(..., 0) == 0 checks that the output starts with this text.
  EXPECT_EQ(WithoutProgress(r.err).rfind("Parsing in.obj started ...      \nWorking on: MAIN_AXIS\nCleanup       \n", 0), 0u);
}

TEST(ReaderImagine, NamesKeepSeventeenBytesAndAreCleaned) {
  const struct {
    std::string field, name;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQ"},
      {"7up", "N7up"},
      {"two words", "two_words"},
  };
  for (const auto& c : cases) {
    ReadResult r = ReadImagine(Tddd(UnitTriangleDesc(c.field)));
    ASSERT_EQ(r.sink.objects.size(), 1u);
    EXPECT_EQ(r.sink.objects[0].name, c.name);
  }
  // A NAME chunk shorter than its field ends the name there.
  std::string shortName = Iff("DESC", Iff("NAME", "abc") + Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                          Edges({{0, 1}, {1, 2}}) + Faces({{0, 1, 0}}));
  ReadResult r = ReadImagine(Tddd(shortName));
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, "abc");
}

TEST(ReaderImagine, TwoNamesAreBothAnnouncedAndTheLastCounts) {
  std::string desc = Iff("DESC", IffName("old") + IffName("new") + Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                     Edges({{0, 1}, {1, 2}}) + Faces({{0, 1, 0}}));
  ReadResult r = ReadImagine(Tddd(desc));
  // Each NAME chunk prints its own announcement, and the second one replaces the first name.
  EXPECT_EQ(WithoutProgress(r.err), "Working on: old\nWorking on: new\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, "new");
}

TEST(ReaderImagine, ADescriptionWithoutNameIsNamedEmpty) {
  std::string desc =
      Iff("DESC", Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Edges({{0, 1}, {1, 2}}) + Faces({{0, 1, 0}}));
  ReadResult r = ReadImagine(Tddd(UnitTriangleDesc("named") + desc));
  ASSERT_EQ(r.sink.objects.size(), 2u);
  EXPECT_EQ(r.sink.objects[1].name, "");
}

TEST(ReaderImagine, FacesNamingMissingEdgesOrPointsAreDroppedAsInvalid) {
  std::string points = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  std::string desc = Iff("DESC", IffName("A") + points + Edges({{0, 1}, {1, 2}, {2, 7}, {7, 0}}) +
                                     Faces({{0, 1, 0}, {0, 4, 0}, {5, 1, 0}, {0, 2, 0}, {3, 0, 0}, {0, 0, 0}}));
  ReadResult r = ReadImagine(Tddd(desc));
  EXPECT_EQ(WithoutProgress(r.err),
            "Working on: A\nRemoving invalid tri 1\nRemoving invalid tri 2\nRemoving invalid tri 3\n"
            "Removing invalid tri 4\nRemoving degenerate tri 5\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);

  // Without an EDGE chunk, the one face is invalid and no object is passed on.
  ReadResult noEdges = ReadImagine(Tddd(Iff("DESC", IffName("B") + points + Faces({{0, 1, 2}}))));
  EXPECT_EQ(WithoutProgress(noEdges.err), "Working on: B\nRemoving invalid tri 0\n");
  EXPECT_TRUE(noEdges.sink.objects.empty());

  ReadResult noFaces = ReadImagine(Tddd(Iff("DESC", IffName("C") + points + Edges({{0, 1}}))), {"/v"});
  EXPECT_TRUE(noFaces.sink.objects.empty());
  // With no FACE chunk, C yields nothing and is followed by a Cleanup line under /v.
  EXPECT_NE(WithoutProgress(noFaces.err).find("Working on: C\nCleanup       \n"), std::string::npos);
}

TEST(ReaderImagine, OddChunksArePaddedAndLyingLengthsEndTheirLevel) {
  // The count and three bytes make 5 bytes. If the pad byte were not skipped, the EDGE and FACE
  // chunks after it would be read one byte off.
  std::string odd = Iff("EFLG", Bytes().U16BE(3).U8(1).U8(2).U8(3));  // 5 bytes and a pad
  std::string desc = Iff("DESC", IffName("A") + Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + odd +
                                     Edges({{0, 1}, {1, 2}}) + Faces({{0, 1, 0}}));
  ReadResult r = ReadImagine(Tddd(desc));
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);

  // Each length runs past the end of the data: the first two wrap the offset, and 0x7FFFFFFF
  // simply overshoots.
  const uint32_t lengths[] = {0xFFFFFFF0u, 0xFFFFFFFFu, 0x7FFFFFFFu};
  for (uint32_t length : lengths) {
    std::string liar = Bytes().Raw("JUNK").U32BE(length);
    ReadResult cut = ReadImagine(Tddd(UnitTriangleDesc("a") + liar + UnitTriangleDesc("b")));
    EXPECT_EQ(cut.status, 0);
    // Only a, which comes before JUNK, is read, and the read still succeeds.
    ASSERT_EQ(cut.sink.objects.size(), 1u) << length;
    EXPECT_EQ(cut.sink.objects[0].name, "a");
  }
}

TEST(ReaderImagine, ListsKeepOnlyWholeEntriesInsideTheirChunk) {
  // PNTS claims 5 points and holds 3, EDGE claims 9 and holds 2.
  std::string points = Iff("PNTS", Bytes().U16BE(5).Fixed(0).Fixed(0).Fixed(0).Fixed(1).Fixed(0).Fixed(0).Fixed(0)
                                       .Fixed(1).Fixed(0).Fixed(9));
  // The count is followed by five words: two whole edges plus a half.
  std::string edges = Iff("EDGE", Bytes().U16BE(9).U16BE(0).U16BE(1).U16BE(1).U16BE(2).U16BE(2));
  std::string desc = Iff("DESC", IffName("A") + points + edges + Faces({{0, 1, 2}, {1, 2, 0}}));
  ReadResult r = ReadImagine(Tddd(desc));
  // Face 1 names edge 2, which was never read. Face 0's third index, also 2, is not used.
  EXPECT_EQ(WithoutProgress(r.err), "Working on: A\nRemoving invalid tri 1\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].vertexCount, 3);

  std::string file = Tddd(UnitTriangleDesc("whole") + UnitTriangleDesc("cut"));
  // Cutting off the last 3 bytes removes the end of cut's only face, so cut yields nothing.
  ReadResult truncated = ReadImagine(file.substr(0, file.size() - 3));
  ASSERT_EQ(truncated.sink.objects.size(), 1u);
  EXPECT_EQ(truncated.sink.objects[0].name, "whole");
}

TEST(ReaderImagine, SizingHalvesPointsAndBounds) {
  ReadResult r = ReadImagine(Tddd(UnitTriangleDesc("A")), {"/x0.5"});
  ASSERT_EQ(r.sink.objects.size(), 1u);
  // /x0.5 halves the point (1,0,0) to (0.5,0,0).
  EXPECT_TRUE(IsAt(r.sink.objects[0].triangles[0][1], 0.5, 0, 0));
  EXPECT_TRUE(IsAt(r.sink.objects[0].boundsMax, 0.5, 0.5, 0));
}

TEST(ReaderImagine, HighLightOutputMergesEveryObjectIntoOne) {
  std::string moved = Iff("DESC", IffName("B") + Points({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}) +
                                      Edges({{0, 1}, {1, 2}}) + Faces({{0, 1, 0}}));
  // B is the unit triangle moved up to z = 2.
  ReadResult r = ReadImagine(Tddd(UnitTriangleDesc("A") + moved), {"/o5"});
  EXPECT_TRUE(r.sink.objects.empty());
  ASSERT_EQ(r.sink.merged.size(), 1u);
  EXPECT_EQ(r.sink.merged[0].name, "A");
  EXPECT_EQ(r.sink.merged[0].triangleCount, 2);
  EXPECT_TRUE(IsAt(r.sink.merged[0].boundsMax, 1, 1, 2));
  // There is one source number per merged triangle: A's triangle comes from 0 and B's from 1.
  EXPECT_EQ(r.sink.sources, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace zorvex
