/*
 * Tests the STL reader through chunked_test::ReadWith with input option /i4. It covers how the
 * content picks binary or ASCII, refusal of other files, object naming, truncated binary files,
 * and one object per ASCII solid with degenerate and unparsable facets dropped. It also checks the
 * merged /o5 output and that one real model read in both forms agrees. BinaryStl stores any count
 * the test chooses, so the count and the file length can disagree on purpose.
 */
#include "formats/stl/stl_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "formats/chunked/chunked_test_util.h"
#include "readers/reader_probe.h"

namespace zorvex {
namespace {

using chunked_test::Bytes;
using chunked_test::IsAt;
using chunked_test::ReadResult;
using chunked_test::Recorded;

using Facet = std::array<std::array<float, 3>, 3>;

// A binary file: header, count as stored, then the facets (normal 0 0 1).
std::string BinaryStl(const std::string& header, uint32_t storedCount, const std::vector<Facet>& facets) {
  Bytes b;
  std::string h = header;
  // The header is padded with spaces or cut to exactly 80 bytes, so the count always starts at
  // byte 80.
  h.resize(80, ' ');
  b.Raw(h).U32LE(storedCount);
  for (const Facet& f : facets) {
    // Each facet takes 50 bytes: twelve little-endian floats for the normal and three corners,
    // then a 16-bit attribute word.
    b.F32LE(0).F32LE(0).F32LE(1);
    for (const auto& p : f) b.F32LE(p[0]).F32LE(p[1]).F32LE(p[2]);
    b.U16LE(0);
  }
  return b;
}

const Facet kUnit = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
// kHigh lies at z = 2 with corners out to x = 3 and y = 4, so it widens the bounds beyond kUnit.
const Facet kHigh = {{{0, 0, 2}, {3, 0, 2}, {0, 4, 2}}};

ReadResult ReadStl(const std::string& bytes, const std::vector<std::string>& options = {},
                   const std::string& path = "dir/in.stl") {
  return chunked_test::ReadWith(ReadStlData, path, "/i4", bytes, options);
}

StlKind Classify(const std::string& bytes) {
  return ClassifyStl(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(StlReader, TheContentDecidesBinaryOrAscii) {
  const std::string ascii = "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                            "endloop\nendfacet\nendsolid s\n";
  // A header starting with "solid" still reads as binary, as do long text without facets and a
  // file shorter than its stored count. Short text and empty input match neither kind.
  struct Case {
    const char* name;
    std::string bytes;
    StlKind kind;
  } cases[] = {
      {"ascii", ascii, StlKind::kAscii},
      {"ascii after blanks", "  \r\n" + ascii, StlKind::kAscii},
      {"ascii after a UTF-8 byte order mark", "\xEF\xBB\xBF" + ascii, StlKind::kAscii},
      {"short ascii after a byte order mark", "\xEF\xBB\xBFsolid s\nendsolid s\n", StlKind::kAscii},
      {"capitals", "SOLID s\nFACET NORMAL 0 0 1\nENDSOLID\n", StlKind::kAscii},
      {"empty solid", "solid nothing\nendsolid nothing\n", StlKind::kAscii},
      {"binary", BinaryStl("made by hand", 1, {kUnit}), StlKind::kBinary},
      {"binary header starting with solid", BinaryStl("solid facet", 2, {kUnit, kHigh}), StlKind::kBinary},
      {"long solid text without facets", "solid " + std::string(100, 'x'), StlKind::kBinary},
      {"binary cut short", BinaryStl("x", 5, {kUnit}), StlKind::kBinary},
      {"short text", "hello\n", StlKind::kNone},
      {"empty", "", StlKind::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.bytes), c.kind) << c.name;
}

TEST(StlReader, FilesOfAnotherKindAreRefusedWithoutOutputs) {
  // Empty, short and foreign text all end with status 1 and no output opened.
  for (const std::string bytes : {"", "hello\n", "o3d wrong file\n"}) {
    ReadResult r = ReadStl(bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "No .STL File\n");
    EXPECT_EQ(r.sink.opened, 0);
  }
}

TEST(StlReader, BinaryIsOneObjectNamedAfterTheFile) {
  // The object is named from the file's base name without .stl, with the space and inner point
  // turned into underscores: "my model.v2" becomes my_model_v2.
  ReadResult r = ReadStl(BinaryStl("solid but binary", 2, {kUnit, kHigh}), {}, "some dir/my model.v2.stl");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  const Recorded& o = r.sink.objects[0];
  EXPECT_EQ(o.name, "my_model_v2");
  EXPECT_EQ(o.triangleCount, 2);
  EXPECT_TRUE(IsAt(o.triangles[1][2], 0, 4, 2));
  // The bounds cover both facets, so the maximum is x = 3 and y = 4 from kHigh, with z = 2.
  EXPECT_TRUE(IsAt(o.boundsMax, 3, 4, 2));
}

TEST(StlReader, ATruncatedBinaryKeepsItsWholeTriangles) {
  std::string bytes = BinaryStl("x", 3, {kUnit, kHigh, kUnit});
  // Cutting 7 bytes leaves the third facet 43 of its 50 bytes. Only two whole facets are read, and
  // the file still succeeds with a warning.
  bytes.resize(bytes.size() - 7);  // the third facet cut
  ReadResult r = ReadStl(bytes);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Truncated STL file: 2 of 3 triangles present\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 2);
  // A count far beyond the file allocates nothing for the missing facets.
  ReadResult huge = ReadStl(BinaryStl("x", 0xFFFFFFFFu, {kUnit}));
  EXPECT_EQ(huge.err, "Truncated STL file: 1 of 4294967295 triangles present\n");
  EXPECT_EQ(huge.sink.objects.at(0).triangleCount, 1);
}

TEST(StlReader, AsciiHasOneObjectPerSolid) {
  // In the first solid, facet 0 is kept, facet 1 has its corners on one line, and facet 2 has the
  // unreadable coordinate x. The second, unnamed solid has a four-corner loop.
  const std::string text =
      "solid  first part \n"
      "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex +1.0e+00 0 0\n"
      "      vertex 0 1E0 -0.0\n    endloop\n  endfacet\n"
      "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 2 0 0\n"
      "    endloop\n  endfacet\n"                                             // 1: on one line
      "  facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 x 0\n vertex 0 1 0\n endloop\n endfacet\n"  // 2
      "endsolid first part\n"
      "SOLID\r\n FACET NORMAL 0 0 1\r\n OUTER LOOP\r\n VERTEX 0 0 5\r\n VERTEX 2 0 5\r\n VERTEX 2 2 5\r\n"
      " VERTEX 0 2 5\r\n ENDLOOP\r\n ENDFACET\r\nENDSOLID\r\n";              // a loop of four corners
  ReadResult r = ReadStl(text);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Removing degenerate tri 1\nRemoving invalid tri 2\n");
  ASSERT_EQ(r.sink.objects.size(), 2u);
  // The solid's name is trimmed and its inner space becomes an underscore. The solid without a
  // name is called raw_object.
  EXPECT_EQ(r.sink.objects[0].name, "first_part");
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);
  EXPECT_TRUE(IsAt(r.sink.objects[0].triangles[0][1], 1, 0, 0));
  EXPECT_EQ(r.sink.objects[1].name, "raw_object");
  EXPECT_EQ(r.sink.objects[1].triangleCount, 2);
  // The four-corner loop yields two triangles, and the third corner of the second is the loop's
  // fourth corner.
  EXPECT_TRUE(IsAt(r.sink.objects[1].triangles[1][2], 0, 2, 5));

  // With /o5 both solids form one merged object named after the first. sources gives each kept
  // triangle its solid: one from solid 0 and two from solid 1.
  ReadResult merged = ReadStl(text, {"/o5"});
  ASSERT_EQ(merged.sink.merged.size(), 1u);
  EXPECT_EQ(merged.sink.merged[0].name, "first_part");
  EXPECT_EQ(merged.sink.sources, (std::vector<int>{0, 1, 1}));
}

TEST(StlReader, AsciiAfterAByteOrderMarkKeepsItsTriangles) {
  // Longer than a binary header and count, so only the text decides.
  const std::string text = "\xEF\xBB\xBFsolid marked\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                           "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid marked\n";
  ASSERT_GT(text.size(), 84u);
  ReadResult r = ReadStl(text);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, "marked");
  EXPECT_EQ(r.sink.objects[0].triangleCount, 1);
}

std::string RealFile(const std::string& name) {
  // A file that cannot be opened gives an empty string, which REQUIRE_FIXTURE below turns into a
  // skipped check.
  std::ifstream in(std::string(ZORVEX_FIXTURES) + "/realdata/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StlReader, AsciiAndBinaryOfOneRealModelAgree) {
  const std::string ascii = RealFile("asp__Spider_ascii.stl"), binary = RealFile("asp__Spider_binary.stl");
  REQUIRE_FIXTURE(!ascii.empty() && !binary.empty(), "realdata/asp__Spider_ascii.stl and asp__Spider_binary.stl");
  ReadResult a = ReadStl(ascii), b = ReadStl(binary);
  ASSERT_EQ(a.sink.objects.size(), 1u);
  ASSERT_EQ(b.sink.objects.size(), 1u);
  // Equal warning text shows that both forms drop the same triangles, so their triangles can be
  // compared by position.
  EXPECT_EQ(a.err, b.err);
  const auto &ta = a.sink.objects[0].triangles, &tb = b.sink.objects[0].triangles;
  ASSERT_EQ(ta.size(), tb.size());
  ASSERT_GT(ta.size(), 1000u);
  // The binary file holds the ASCII numbers rounded to float.
  for (size_t t = 0; t < ta.size(); ++t) {
    for (int k = 0; k < 3; ++k) {
      // The tolerance is 1e-6 times one plus the magnitude, relative for large coordinates and
      // absolute near zero.
      EXPECT_NEAR(ta[t][k].x, tb[t][k].x, 1e-6 * (1 + std::fabs(ta[t][k].x)));
      EXPECT_NEAR(ta[t][k].y, tb[t][k].y, 1e-6 * (1 + std::fabs(ta[t][k].y)));
      EXPECT_NEAR(ta[t][k].z, tb[t][k].z, 1e-6 * (1 + std::fabs(ta[t][k].z)));
    }
  }
}

}  // namespace
}  // namespace zorvex
