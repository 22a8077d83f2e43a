#include "formats/obj/obj_writer.h"

#include <gtest/gtest.h>

#include "formats/scene/scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// Two faces meeting at 90 degrees along the x axis; their normals by the
// right-hand rule of the corner order are +z and +y.
const std::vector<Triangle> kCrease = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                       {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}};

const char* const kCreaseVertices =
    "v 0.000000 0.000000 0.000000\n"
    "v 1.000000 0.000000 0.000000\n"
    "v 0.000000 1.000000 0.000000\n"
    "v 0.000000 0.000000 1.000000\n";

TEST(ObjWriter, CornerNormalsFollowTheSmoothingAngle) {
  struct Case {
    double angle;
    const char* normalsAndFaces;
  } cases[] = {
      // Within the crease angle each face keeps its own normal: two "vn".
      {70,
       "vn 0.000000 0.000000 1.000000\nvn 0.000000 1.000000 0.000000\n"
       "f 1//1 2//1 3//1\nf 2//2 1//2 4//2\n"},
      // Beyond it the two shared corners get the mean of both faces.
      {100,
       "vn 0.000000 0.707107 0.707107\nvn 0.000000 0.000000 1.000000\nvn 0.000000 1.000000 0.000000\n"
       "f 1//1 2//1 3//2\nf 2//1 1//1 4//3\n"},
      // No smoothing: flat faces, each its face normal at every corner.
      {0,
       "vn 0.000000 0.000000 1.000000\nvn 0.000000 1.000000 0.000000\n"
       "f 1//1 2//1 3//1\nf 2//2 1//2 4//2\n"},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.smoothAngle.value = c.angle;
    TestObject crease("crease", kCrease, s);
    ObjWriter writer;
    EXPECT_EQ(WriteAll(writer, {&crease}, s),
              std::string("# Written by zorvex\no crease\n") + kCreaseVertices + c.normalsAndFaces)
        << c.angle;
  }
}

TEST(ObjWriter, NumbersRunOnAcrossObjectsAndClashingNamesStayApart) {
  Settings s = Defaults();
  TestObject first("part", kCrease, s), empty("none", {}, s), second("part", {kUnitTriangle}, s);
  ObjWriter writer;
  EXPECT_EQ(WriteAll(writer, {&first, &empty, &second}, s),
            std::string("# Written by zorvex\no part\n") + kCreaseVertices +
                "vn 0.000000 0.000000 1.000000\nvn 0.000000 1.000000 0.000000\n"
                "f 1//1 2//1 3//1\nf 2//2 1//2 4//2\n"
                "o none\n"
                "o part\n"
                "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\nv 0.000000 1.000000 0.000000\n"
                "vn 0.000000 0.000000 1.000000\n"
                "f 5//3 6//3 7//3\n");
}

TEST(ObjWriter, FileWithoutObjectsIsItsCommentLine) {
  ObjWriter writer;
  EXPECT_EQ(WriteAll(writer, {}, Defaults()), "# Written by zorvex\n");
}

TEST(ObjWriter, FlatPatchHasOneNormalAndLinesEndInCrLf) {
  // A square of two triangles in the plane z = 0: one distinct normal.
  const std::vector<Triangle> square = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 1, 0}},
                                        {Vec3{0, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}}};
  Settings s = Defaults();
  TestObject patch("patch", square, s);
  ObjWriter writer;
  std::string path = ScratchFile("patch.obj");
  ASSERT_TRUE(writer.Open(path));
  ObjectData data = patch.Data();
  writer.WriteObject(data, s);
  ASSERT_TRUE(writer.Close());
  std::string bytes = e2e::ReadFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(bytes, e2e::Crlf("# Written by zorvex\no patch\n"
                             "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
                             "v 1.000000 1.000000 0.000000\nv 0.000000 1.000000 0.000000\n"
                             "vn 0.000000 0.000000 1.000000\n"
                             "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n"));
}

}  // namespace
}  // namespace zorvex::scene_test
