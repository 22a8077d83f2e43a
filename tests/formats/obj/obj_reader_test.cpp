#include "formats/obj/obj_reader.h"

#include <gtest/gtest.h>

#include "readers/reader_probe.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "formats/chunked/chunked_test_util.h"

namespace zorvex {
namespace {

using chunked_test::IsAt;
using chunked_test::ReadResult;
using chunked_test::Recorded;

ReadResult ReadObj(const std::string& text, const std::vector<std::string>& options = {}) {
  return chunked_test::ReadWith(ReadObjData, "in.obj", "/i3", text, options);
}

double Area(const std::array<Vec3, 3>& t) {
  Vec3 ab, ac, n;
  Vec3Sub(ab, t[1], t[0]);
  Vec3Sub(ac, t[2], t[0]);
  Vec3Cross(n, ab, ac);
  return Vec3Length(n) / 2;
}

TEST(ObjReader, FilesOfAnotherKindAreRefusedWithoutOutputs) {
  const std::string cases[] = {
      std::string("v 0 0 0\nv 1 0 0\0\nv 0 1 0\nf 1 2 3\n", 30),  // a NUL byte
      std::string("\x4D\x4D\x20\x00\x00\x00", 6),                 // a 3DS header
      "solid x\n  facet normal 0 0 1\n",                           // words only: an OBJ without faces
      "12 0 0 1 0 0 0 1 0\n",                                      // a RAW triangle line
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    ReadResult r = ReadObj(cases[k]);
    const bool refused = k != 2;
    EXPECT_EQ(r.status, refused ? 1 : 0) << k;
    EXPECT_EQ(r.sink.opened, refused ? 0 : 1) << k;
    if (refused) {
      EXPECT_EQ(r.err, "No Wavefront .OBJ File\n") << k;
    }
  }
}

TEST(ObjReader, TextsWithoutFacesAreEmptyModels) {
  for (const std::string text : {"", "# nothing\n", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "o a\ng b\n", "\xEF\xBB\xBF"}) {
    ReadResult r = ReadObj(text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.sink.opened, 1);
    EXPECT_EQ(r.sink.closed, 1);
    EXPECT_TRUE(r.sink.objects.empty());
  }
}

TEST(ObjReader, EveryObjectOrGroupLineStartsANamedObject) {
  const std::string text =
      "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\r\n"
      "f 1 2 3\n"                  // before any name
      "o my part.001\nf 2 4 3\n"   // o, cleaned
      "g empty\n"                  // no faces: no object
      "g left right\nf 1 2 4\n"    // two group names
      "o 2nd\nf 1 4 3\n"           // a leading digit
      "g \nf 3 2 1\n";             // g without a name
  ReadResult r = ReadObj(text);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> names;
  for (const Recorded& o : r.sink.objects) names.push_back(o.name);
  EXPECT_EQ(names, (std::vector<std::string>{"raw_object", "my_part_001", "left_right", "N2nd", "raw_object"}));
  for (const Recorded& o : r.sink.objects) EXPECT_EQ(o.triangleCount, 1);
  EXPECT_TRUE(IsAt(r.sink.objects[1].triangles[0][1], 1, 1, 0));
}

TEST(ObjReader, IndexFormsResolveToTheSamePoints) {
  // Plain, with texture and normal numbers, relative, and ahead of the point.
  const std::string faces[] = {"f 2 3 4\n", "f 2/1 3/2 4/3\n", "f 2//7 3//8 4//9\n", "f 2/1/1 3/1/1 4/1/1\n",
                               "f -3 -2 -1\n", "f -3/-1/-1 -2/-1/-1 -1/-1/-1\n"};
  for (const std::string& face : faces) {
    ReadResult r = ReadObj("v 9 9 9\nv 0 0 0\nv 1 0 0\nv 0 1 0\n" + face + "v 5 5 5\n");
    ASSERT_EQ(r.sink.objects.size(), 1u) << face;
    const auto& t = r.sink.objects[0].triangles;
    ASSERT_EQ(t.size(), 1u) << face;
    EXPECT_TRUE(IsAt(t[0][0], 0, 0, 0) && IsAt(t[0][1], 1, 0, 0) && IsAt(t[0][2], 0, 1, 0)) << face;
  }
  // A point may be named before its line, as long as the file has it.
  ReadResult ahead = ReadObj("v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n");
  ASSERT_EQ(ahead.sink.objects.size(), 1u);
  EXPECT_TRUE(IsAt(ahead.sink.objects[0].triangles[0][2], 0, 1, 0));
}

TEST(ObjReader, MissingPointsAndDegenerateTrianglesAreDroppedWithTheirNumbers) {
  const std::string text =
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\n"
      "f 1 2 3\n"          // triangle 0
      "f 1 2 0\n"          // 1: index 0 names no point
      "f 1 2 3 9\n"        // 2, 3: a quad with a point beyond the file
      "f 1 -7 3\n"         // 4: before the first point
      "f 1 2 4\n"          // 5: on one line
      "f 1 2\n"            // no triangle, no number
      "f 2 4 3\n";         // 6
  ReadResult r = ReadObj(text);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "Removing invalid tri 1\nRemoving invalid tri 2\nRemoving invalid tri 3\nRemoving invalid tri 4\n"
            "Removing degenerate tri 5\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 2);
}

TEST(ObjReader, SizingAndTheWholeFileAsOneObject) {
  const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\no a\nf 1 2 3\ng b\nf 1 2 4\nf 1 2 3\n";
  ReadResult scaled = ReadObj(text, {"/x2"});
  ASSERT_EQ(scaled.sink.objects.size(), 2u);
  EXPECT_TRUE(IsAt(scaled.sink.objects[1].boundsMax, 2, 2, 2));
  EXPECT_EQ(scaled.sink.objects[1].triangleCount, 2);  // b holds a copy of a's triangle

  ReadResult merged = ReadObj(text, {"/o5"});
  EXPECT_TRUE(merged.sink.objects.empty());
  ASSERT_EQ(merged.sink.merged.size(), 1u);
  EXPECT_EQ(merged.sink.merged[0].name, "a");
  EXPECT_EQ(merged.sink.merged[0].triangleCount, 2);
  EXPECT_EQ(merged.sink.sources, (std::vector<int>{0, 1}));
}

TEST(ObjReader, AConcavePolygonOfARealFileKeepsItsArea) {
  std::ifstream in(std::string(ZORVEX_FIXTURES) + "/realdata/asp__concave_polygon.obj", std::ios::binary);
  REQUIRE_FIXTURE(in.good(), "realdata/asp__concave_polygon.obj");
  std::stringstream text;
  text << in.rdbuf();
  ReadResult r = ReadObj(text.str());
  ASSERT_EQ(r.sink.objects.size(), 1u);
  const Recorded& polygon = r.sink.objects[0];
  EXPECT_EQ(polygon.name, "default");
  EXPECT_EQ(polygon.triangleCount, 66 - 2);
  double area = 0;
  for (const auto& t : polygon.triangles) area += Area(t);
  EXPECT_NEAR(area, 0.2455, 0.00005);
}

}  // namespace
}  // namespace zorvex
