/*
 * Tests the Polyray text. Each object is a "define NAME object" block in braces, followed by an
 * empty line, with the first element indented by two spaces and each later one prefixed with "+".
 * The smoothing angle decides between patch and polygon elements, and an object with no triangles
 * keeps an empty block.
 */
#include "formats/scene/polyray_writer.h"

#include <gtest/gtest.h>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// Two faces meeting at 45 degrees along the x axis.
const std::vector<Triangle> kFold = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                     {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, -1, 1}}};

TEST(PolyrayWriter, PlusJoinsTheElementsOfEachObject) {
  Settings s = Defaults();
  TestObject a("a", kFold, s), b("b", kFold, s);
  PolyrayWriter writer;
  std::vector<std::string> lines = Lines(WriteAll(writer, {&a, &b}, s));
  // Two objects produce six lines each: define, open brace, two elements, close brace and an empty
  // line.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "define a object");
  EXPECT_EQ(lines[2].substr(0, 18), "\t  object { patch ");
  EXPECT_EQ(lines[3].substr(0, 18), "\t+ object { patch ");
  EXPECT_EQ(lines[6], "define b object");
  EXPECT_EQ(lines[8].substr(0, 3), "\t  ");
  EXPECT_EQ(lines[9].substr(0, 3), "\t+ ");
}

TEST(PolyrayWriter, SmoothingOffOrBeyondTheCreaseGivesPolygons) {
  // Smoothing that is off, negative, or equal to the 45 degree fold gives flat polygons, so a
  // crease exactly at the smoothing angle is not smoothed.
  for (double angle : {0.0, -5.0, 45.0}) {
    Settings s = Defaults();
    s.smoothAngle.value = angle;
    TestObject fold("fold", kFold, s);
    PolyrayWriter writer;
    std::vector<std::string> lines = Lines(WriteAll(writer, {&fold}, s));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2],
              "\t  object { polygon 3, < 0.000000,0.000000,0.000000 >, < 1.000000,0.000000,0.000000 >, "
              "< 0.000000,1.000000,0.000000 >}")
        << angle;
    EXPECT_EQ(lines[3].substr(0, 24), "\t+ object { polygon 3, <") << angle;
  }
}

TEST(PolyrayWriter, ObjectWithoutTrianglesIsAnEmptyDefinition) {
  Settings s = Defaults();
  TestObject none("none", {}, s);
  PolyrayWriter writer;
  EXPECT_EQ(WriteAll(writer, {&none}, s), "define none object\n{\n}\n\n");
}

}  // namespace
}  // namespace zorvex::scene_test
