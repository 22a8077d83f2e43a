#include "formats/scene/asc_writer.h"

#include <gtest/gtest.h>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// A flat square of two triangles wound alike: the diagonal is no feature
// edge unless the edge-detect angle is 0 or less.
const std::vector<Triangle> kSquare = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}},
                                       {Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}};

TEST(AscWriter, FlagsFollowTheFeatureMarks) {
  struct Case {
    double edgeAngle;
    const char* face0;
    const char* face1;
  } cases[] = {
      {1.0, "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:0", "Face 1: A:0 B:2 C:3 AB:0 BC:1 CA:1"},
      {0.0, "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1", "Face 1: A:0 B:2 C:3 AB:1 BC:1 CA:1"},
      {-3.0, "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1", "Face 1: A:0 B:2 C:3 AB:1 BC:1 CA:1"},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.edgeAngle.value = c.edgeAngle;
    TestObject square("sq", kSquare, s);
    AscWriter writer;
    std::vector<std::string> lines = Lines(WriteAll(writer, {&square}, s));
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[1], "Tri-mesh, Vertices: 4  Faces: 2");
    EXPECT_EQ(lines[8], c.face0) << c.edgeAngle;
    EXPECT_EQ(lines[9], "Smoothing: 1");
    EXPECT_EQ(lines[10], c.face1) << c.edgeAngle;
  }
}

TEST(AscWriter, ObjectWithoutTrianglesKeepsItsHeaderAndLists) {
  Settings s = Defaults();
  TestObject none("no thing", {}, s);
  AscWriter writer;
  EXPECT_EQ(WriteAll(writer, {&none}, s),
            "Named object: \"no_thing\"\nTri-mesh, Vertices: 0  Faces: 0\nVertex list:\nFace list:\n\n\n");
}

}  // namespace
}  // namespace zorvex::scene_test
