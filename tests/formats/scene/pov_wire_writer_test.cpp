#include "formats/scene/pov_wire_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/console.h"
#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

std::string FixedText(double v) {
  std::string text;
  AppendFixed6(text, v);
  return text;
}

TEST(BlobSpacingCount, TruncatesLengthOverQuarterRadius) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double length, radius;
    int expected;
  } cases[] = {
      {1.0, 1.0, 4},          // spheres at 0.25, 0.5, 0.75
      {0.5, 1.0, 2},          // exactly two spacings: one sphere, at the midpoint
      {0.3, 1.0, 1},          // shorter: the midpoint
      {1.0, 2.0, 2},          // a larger radius spaces wider
      {1.0, 0.5, 8},          // halving the radius doubles the count
      {0.0, 1.0, 0},          // a zero-length edge
      {1.0, 0.0, 0},          // no spacing
      {1.0, -1.0, 0},         // a negative radius is no huge count
      {1.0, nan, 0},          // nor is NaN
      {1.0, inf, 0},          // an infinite spacing fits nothing
      {1e12, 1e-3, 0},        // the count would not fit an int
      {inf, 1.0, 0},          // an infinite edge
      {2147483647.0 * 0.25, 1.0, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlobSpacingCount(c.length, c.radius), c.expected) << c.length << " / " << c.radius;
  }
}

TEST(PovWireWriter, WritesCylindersThenSpheresWithTheRadiusAsGiven) {
  Settings s = Defaults();
  s.radius.value = -0.5;
  TestObject tri("tri", {kUnitTriangle}, s);
  PovWireWriter writer;
  std::vector<std::string> lines = Lines(WriteAll(writer, {&tri}, s));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "#declare tri = union");
  EXPECT_EQ(lines[1], "{");
  EXPECT_EQ(lines[2], "\tcylinder { < 0.000000,0.000000,0.000000 >, < 1.000000,0.000000,0.000000 >, -0.500000}");
  EXPECT_EQ(lines[4], "\tcylinder { < 0.000000,1.000000,0.000000 >, < 0.000000,0.000000,0.000000 >, -0.500000}");
  EXPECT_EQ(lines[5], "\tsphere { < 0.000000,0.000000,0.000000 >, -0.500000}");
  EXPECT_EQ(lines[8], "}");
  EXPECT_EQ(lines[9], "");
}

TEST(PovBlobWriter, SpacesSpheresAlongEdgesAndFallsBackToMidpoints) {
  struct Case {
    double radius;
    std::vector<std::string> firstEdge;  // the spheres of the edge (0,0,0)-(1,0,0)
  } cases[] = {
      {1.0,
       {"\tsphere { < 0.250000,0.000000,0.000000 >, 1.000000 ,1.000000}",
        "\tsphere { < 0.500000,0.000000,0.000000 >, 1.000000 ,1.000000}",
        "\tsphere { < 0.750000,0.000000,0.000000 >, 1.000000 ,1.000000}"}},
      {3.0, {"\tsphere { < 0.500000,0.000000,0.000000 >, 3.000000 ,1.000000}"}},
      {0.0, {"\tsphere { < 0.500000,0.000000,0.000000 >, 0.000000 ,1.000000}"}},
      {-2.0, {"\tsphere { < 0.500000,0.000000,0.000000 >, -2.000000 ,1.000000}"}},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.radius.value = c.radius;
    TestObject edge("e", {kUnitTriangle}, s);
    PovBlobWriter writer;
    std::vector<std::string> lines = Lines(WriteAll(writer, {&edge}, s));
    ASSERT_GT(lines.size(), 3 + c.firstEdge.size());
    EXPECT_EQ(lines[0], "#declare e = blob");
    EXPECT_EQ(lines[2], "\tthreshold 0.5");
    for (size_t k = 0; k < c.firstEdge.size(); ++k) EXPECT_EQ(lines[3 + k], c.firstEdge[k]) << c.radius;
    // Vertex spheres close the blob, with strength 0.5.
    EXPECT_EQ(lines[lines.size() - 3], "\tsphere { < 0.000000,1.000000,0.000000 >, " + FixedText(c.radius) + " ,0.500000}");
    EXPECT_EQ(lines[lines.size() - 2], "}");
  }
}

// An edge of more than 10000 spacings gets 9999 spheres at k / 10000 of its
// length; the object is named once on standard error, however many such
// edges it has. An edge of exactly 10000 spacings keeps its spheres at k
// spacings. The triangle has edges of L, just over L and 1.
TEST(PovBlobWriter, LimitsTheSpheresOfLongEdges) {
  struct Case {
    double length;      // L, radius 1 (spacing 0.25)
    std::string tenth;  // the 10th sphere of the edge along x
    std::string last;   // its 9999th and last
    const char* message;
  } cases[] = {
      {2500.0, "\tsphere { < 2.500000,0.000000,0.000000 >, 1.000000 ,1.000000}",
       "\tsphere { < 2499.750000,0.000000,0.000000 >, 1.000000 ,1.000000}", ""},
      {2500.25, "\tsphere { < 2.500250,0.000000,0.000000 >, 1.000000 ,1.000000}",
       "\tsphere { < 2499.999975,0.000000,0.000000 >, 1.000000 ,1.000000}", "Blob spacing limited in my_edge\n"},
      {5e8, "\tsphere { < 500000.000000,0.000000,0.000000 >, 1.000000 ,1.000000}",
       "\tsphere { < 499950000.000000,0.000000,0.000000 >, 1.000000 ,1.000000}", "Blob spacing limited in my_edge\n"},
      // The third edge's length overflows to infinity: limited as well.
      {1e300, "\tsphere { < " + FixedText(1e300 * (10 / 10000.0)) + ",0.000000,0.000000 >, 1.000000 ,1.000000}",
       "\tsphere { < " + FixedText(1e300 * (9999 / 10000.0)) + ",0.000000,0.000000 >, 1.000000 ,1.000000}",
       "Blob spacing limited in my_edge\n"},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    TestObject edge("my edge", {{Vec3{0, 0, 0}, Vec3{c.length, 0, 0}, Vec3{0, 1, 0}}}, s);
    PovBlobWriter writer;
    ::testing::internal::CaptureStderr();
    std::vector<std::string> lines = Lines(WriteAll(writer, {&edge}, s));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message) << c.length;
    ASSERT_GE(lines.size(), 3u + 9999u);
    EXPECT_EQ(lines[3 + 9], c.tenth) << c.length;
    EXPECT_EQ(lines[3 + 9998], c.last) << c.length;
    size_t edgeSpheres = 0;
    for (const std::string& line : lines) edgeSpheres += line.ends_with(" ,1.000000}");
    EXPECT_EQ(edgeSpheres, 9999u + 9999u + 3u) << c.length;
  }
}

TEST(BlobSphereCounts, ScalesAnObjectDownOnceTheRunBudgetIsSpent) {
  struct Case {
    std::vector<int64_t> asked;
    int64_t left;
    std::vector<int64_t> counts;
    int64_t leftAfter;
  } cases[] = {
      {{1, 1, 1}, 5, {1, 1, 1}, 5},          // midpoints cost nothing
      {{3, 5}, 6, {3, 5}, 0},                // exactly what is left
      {{3, 5}, 3, {2, 3}, 0},                // 1 + floor(2 * 3 / 6), 1 + floor(4 * 3 / 6)
      {{10, 1}, 4, {5, 1}, 0},               // 1 + floor(9 * 4 / 9)
      {{9999, 9999, 1}, 0, {1, 1, 1}, 0},    // a spent budget leaves one sphere per edge
      {{9999, 4}, 1000, {1 + 9998 * 1000 / 10001, 1}, 1000 - 9998 * 1000 / 10001},
  };
  for (const Case& c : cases) {
    int64_t left = c.left;
    EXPECT_EQ(BlobSphereCounts(c.asked, left), c.counts) << c.left;
    EXPECT_EQ(left, c.leftAfter) << c.left;
  }
}

// A run's blob holds at most 1,000,000 edge spheres beyond one per edge: a
// first object whose 120 long edges ask for 9999 each is thinned to fit, and
// a second object gets the 40 that are left, on top of one sphere per edge.
// Each is named once.
TEST(PovBlobWriter, OneRunHoldsAMillionEdgeSpheresBeyondOnePerEdge) {
  Settings s = Defaults();
  s.radius.value = 0.001;
  std::vector<Triangle> fan;
  for (int k = 0; k < 40; ++k) {
    double a = k * 0.05, b = a + 0.04;
    fan.push_back({Vec3{100.0 * k, 0, 0}, Vec3{100.0 * k + 50 * std::cos(a), 50 * std::sin(a), 10},
                   Vec3{100.0 * k + 50 * std::cos(b), 50 * std::sin(b), -10}});
  }
  TestObject first("first", fan, s);
  TestObject second("second", {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}}, s);
  const int firstEdges = first.features.edges.Count();
  ASSERT_EQ(firstEdges, 120);
  PovBlobWriter writer;
  ::testing::internal::CaptureStderr();
  std::vector<std::string> lines = Lines(WriteAll(writer, {&first, &second}, s));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Blob spacing limited in first\nBlob spacing limited in second\n");
  size_t declaration = 0, edgeSpheres[2] = {0, 0};
  for (const std::string& line : lines) {
    if (line.starts_with("#declare second")) declaration = 1;
    edgeSpheres[declaration] += line.ends_with(" ,1.000000}");
  }
  // Each edge asks 9998 beyond its first; floor((9998) * 10^6 / (120 * 9998)) = 8333 each.
  EXPECT_EQ(edgeSpheres[0], 120u * (1 + 8333));
  EXPECT_LE(edgeSpheres[0], 1000000u + 120u);
  // Its three edges ask 3998, 5655 and 3998 beyond the first: 1 + floor(c * 40 / 13651).
  EXPECT_EQ(edgeSpheres[1], (1u + 3998u * 40 / 13651) * 2 + 1u + 5655u * 40 / 13651);
  EXPECT_LE(edgeSpheres[0] + edgeSpheres[1], 1000000u + 123u);
}

TEST(PovIncludeWriters, NameTheDeclarationAsPovRayAcceptsIt) {
  Settings s = Defaults();
  struct Case {
    const char* name;
    const char* declared;
  } cases[] = {{"union", "Nunion"}, {"my box", "my_box"}, {"box", "Nbox"}, {"Box", "Box"}, {"9lives", "N9lives"}};
  for (const Case& c : cases) {
    TestObject object(c.name, {kUnitTriangle}, s);
    PovWireWriter wire;
    EXPECT_EQ(Lines(WriteAll(wire, {&object}, s))[0], std::string("#declare ") + c.declared + " = union");
    PovBlobWriter blob;
    EXPECT_EQ(Lines(WriteAll(blob, {&object}, s))[0], std::string("#declare ") + c.declared + " = blob");
  }
}

TEST(PovIncludeWriters, ObjectWithoutFeatureEdgesKeepsItsFrame) {
  Settings s = Defaults();
  TestObject empty("none", {}, s);
  PovWireWriter wire;
  EXPECT_EQ(WriteAll(wire, {&empty}, s), "#declare none = union\n{\n}\n\n");
  PovBlobWriter blob;
  EXPECT_EQ(WriteAll(blob, {&empty}, s), "#declare none = blob\n{\n\tthreshold 0.5\n}\n\n");
}

TEST(PovIncludeWriters, WriteNothingWhenNotOpen) {
  Settings s = Defaults();
  TestObject tri("tri", {kUnitTriangle}, s);
  ObjectData data = tri.Data();
  PovWireWriter wire;
  wire.WriteObject(data, s);
  EXPECT_TRUE(wire.Close());
  PovBlobWriter blob;
  EXPECT_FALSE(blob.Open("/nonexistent-dir/x.inc"));
  blob.WriteObject(data, s);
  EXPECT_TRUE(blob.Close());
}

}  // namespace
}  // namespace zorvex::scene_test
