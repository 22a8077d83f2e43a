/*
 * Tests coordinate quantizing on its own, then ObtWriter through WriteAll, whose text is split
 * into lines. The expected output is a header and version line, then a vertex count and one
 * quantized vertex per line, then a triangle count and one line per triangle. Each triangle line
 * holds three vertex indices and a colour, which is the source object's index modulo 16. Two empty
 * lines close the output.
 */
#include "formats/scene/obt_writer.h"

#include <gtest/gtest.h>

#include <limits>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// Builds an entry that carries only bounds, which set the quantizing scale.
ObjectEntry Box(Vec3 min, Vec3 max) {
  ObjectEntry e;
  e.boundsMin = min;
  e.boundsMax = max;
  return e;
}

// Each value is multiplied by 32767 over the box's largest extent, measured from the origin and
// not from the box minimum, then truncated toward zero. For example, 0.5 in a unit box gives
// 16383.5, kept as 16383, while 10 in a box of extent 1 gives 327670 and clamps. Extents below
// 1e-06 give 0. Results outside -32768..32767 clamp and set the flag, and NaN gives 0 without the
// flag.
TEST(QuantizeObtCoordinate, ScalesByTheLargestExtentAndClamps) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ObjectEntry box;
    double value;
    int expected;
    bool clamped;
  } cases[] = {
      {Box({0, 0, 0}, {1, 1, 0}), 1.0, 32767, false},
      {Box({0, 0, 0}, {1, 1, 0}), 0.5, 16383, false},        // 16383.5 truncated
      {Box({-1, -1, -1}, {1, 1, 1}), 1.0, 16383, false},     // centred: the extent is 2
      {Box({-1, -1, -1}, {1, 1, 1}), -1.0, -16383, false},   // toward zero
      {Box({0, 0, 0}, {32767, 1, 1}), -0.9, 0, false},       // -0.9 truncates to 0
      {Box({0, 0, 0}, {1, 4, 2}), 2.0, 16383, false},        // y has the largest extent
      {Box({0, 0, 0}, {1, 1, 3}), 3.0, 32767, false},        // and here z
      {Box({5, 5, 5}, {5, 5, 5}), 5.0, 0, false},            // no extent at all
      {Box({0, 0, 0}, {9e-07, 0, 0}), 1.0, 0, false},        // below 1e-06
      {Box({10, 0, 0}, {11, 1, 0}), 10.0, 32767, true},      // away from the origin
      {Box({-11, 0, 0}, {-10, 1, 0}), -11.0, -32768, true},
      {Box({0, 0, 0}, {1, 0, 0}), 32768.0 / 32767.0, 32767, true},  // just past the top
      {Box({0, 0, 0}, {1, 0, 0}), -1.0, -32767, false},
      {Box({0, 0, 0}, {1, 0, 0}), 1e12, 32767, true},        // beyond int as well
      {Box({0, 0, 0}, {1, 0, 0}), -inf, -32768, true},
      {Box({0, 0, 0}, {1, 0, 0}), std::numeric_limits<double>::quiet_NaN(), 0, false},
  };
  for (const Case& c : cases) {
    ObtCoordinate q = QuantizeObtCoordinate(c.value, c.box);
    EXPECT_EQ(q.value, c.expected) << c.value;
    EXPECT_EQ(q.clamped, c.clamped) << c.value;
  }
}

// Twenty triangles share no corners, so there are 60 vertex lines. Triangle i's last field is i
// modulo 16, so triangle 16 takes 0 and triangle 19 takes 3.
TEST(ObtWriter, ColoursEachTriangleByTheObjectThatBroughtItIn) {
  Settings s = Defaults();
  std::vector<Triangle> triangles;
  std::vector<int> sources;
  // Twenty separate triangles from objects 0, 1, ... 19 (colours wrap at 16).
  for (int i = 0; i < 20; ++i) {
    double x = i * 2.0;
    triangles.push_back({Vec3{x, 0, 0}, Vec3{x + 1, 0, 0}, Vec3{x, 1, 0}});
    sources.push_back(i);
  }
  TestObject merged("raw_object", triangles, s);
  ObtWriter writer;
  std::vector<std::string> lines = Lines(WriteAll(writer, {&merged}, s, &sources));
  // The count is two header lines, the vertex count, 60 vertices, the triangle count, 20 triangles
  // and two trailing empty lines.
  ASSERT_EQ(lines.size(), 2u + 1 + 60 + 1 + 20 + 2);
  EXPECT_EQ(lines[0], "HM_OBT");
  EXPECT_EQ(lines[1], "2.00");
  EXPECT_EQ(lines[2], "60");
  EXPECT_EQ(lines[63], "20");
  EXPECT_EQ(lines[64], "0 1 2 0");
  EXPECT_EQ(lines[64 + 15], "45 46 47 15");
  EXPECT_EQ(lines[64 + 16], "48 49 50 0");
  EXPECT_EQ(lines[64 + 19], "57 58 59 3");
}

TEST(ObtWriter, ReportsTheFirstClampedCoordinateOnly) {
  Settings s = Defaults();
  std::vector<int> sources = {0, 0};
  TestObject away("away", {{Vec3{10, 0, 0}, Vec3{11, 0, 0}, Vec3{10, 1, 0}}, {Vec3{12, 0, 0}, Vec3{11, 0, 0}, Vec3{10, 1, 0}}},
                  s);
  // With bounds fixed to an extent of 1, every x of 10 or more maps past 32767 and clamps, while a
  // y of 1 maps to exactly 32767.
  away.entry.boundsMin = {10, 0, 0};
  away.entry.boundsMax = {11, 1, 0};
  ObtWriter writer;
  ::testing::internal::CaptureStderr();
  std::vector<std::string> lines = Lines(WriteAll(writer, {&away}, s, &sources));
  // The message appears once, although every vertex has a clamped x.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Coordinates clamped in OBT output\n");
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[3], "32767 0 0");
  EXPECT_EQ(lines[5], "32767 32767 0");
}

TEST(ObtWriter, InRangeModelPrintsNothing) {
  Settings s = Defaults();
  std::vector<int> sources = {0};
  TestObject tri("tri", {kUnitTriangle}, s);
  ObtWriter writer;
  ::testing::internal::CaptureStderr();
  std::string text = WriteAll(writer, {&tri}, s, &sources);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(text, "HM_OBT\n2.00\n3\n0 0 0\n32767 0 0\n0 32767 0\n1\n0 1 2 0\n\n\n");
}

}  // namespace
}  // namespace zorvex::scene_test
