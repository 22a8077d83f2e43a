/*
 * Tests the OBJ and MTL writers by comparing whole output texts. They cover vertex and normal
 * lines, normals chosen by the smoothing angle, numbers that run on across objects, and the CRLF
 * line ends on disk. With LookScene, the ObjWriter given a library name adds "mtllib", "usemtl"
 * and "vt" lines, while the MtlWriter writes the scene's materials beside it. Library names come
 * from MaterialLibraryNames.
 */
#include "formats/obj/obj_writer.h"

#include <gtest/gtest.h>

#include "formats/look_fixture.h"
#include "formats/obj/mtl_writer.h"
#include "formats/scene/scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// Two faces meeting at 90 degrees along the x axis; their normals by the
// right-hand rule of the corner order are +z and +y.
const std::vector<Triangle> kCrease = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                       {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}};

// Points in order of first appearance: the second face reuses (1,0,0) and (0,0,0) and adds (0,0,1)
// as number 4.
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
  // The faces meet at 90 degrees. At 100, corners 1 and 2 get (0,1,1)/√2, written as 0.707107,
  // which becomes vn 1 because it appears first. Corners 3 and 4 keep their faces' normals as vn 2
  // and vn 3.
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

// The second "part" starts at v 5 and vn 3, even though +z was already written for the first
// object. The empty object writes only its "o" line.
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

// Written to a real file, so the expected text goes through Crlf. Both triangles have normal +z,
// so one "vn" serves every corner.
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

// Both writers receive each object in the same loop. The ObjWriter names "out.mtl", and the
// MtlWriter is given the output folder.
TEST(ObjWriter, MaterialsAndUvsGoToTheLibraryAndTheFaces) {
  Settings s = Defaults();
  LookScene look(s);
  ObjWriter obj("out.mtl");
  MtlWriter mtl(look.scene, look.Out(""));
  ASSERT_TRUE(obj.Open(look.Out("out.obj")));
  ASSERT_TRUE(mtl.Open(look.Out("out.mtl")));
  for (TestObject* object : {&look.crease, &look.lone}) {
    ObjectData data = look.Data(*object);
    obj.WriteObject(data, s);
    mtl.WriteObject(data, s);
  }
  ASSERT_TRUE(obj.Close());
  ASSERT_TRUE(mtl.Close());
  // The textured face gets "v/vt/vn", the plain one "v//vn"; the lone
  // triangle wears no material and must not inherit the one before it.
  EXPECT_EQ(e2e::ReadFile(look.Out("out.obj")),
            e2e::Crlf("# Written by zorvex\nmtllib out.mtl\no a\n" + std::string(kCreaseVertices) +
                      "vn 0.000000 0.000000 1.000000\nvn 0.000000 1.000000 0.000000\n"
                      "vt 0.250000 0.500000\nvt 1.000000 0.500000\nvt 0.250000 1.000000\n"
                      "usemtl Wood\nf 1/1/1 2/2/1 3/3/1\n"
                      "usemtl Red_Paint\nf 2//2 1//2 4//2\n"
                      "o b\n"
                      "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\nv 0.000000 1.000000 0.000000\n"
                      "vn 0.000000 0.000000 1.000000\n"
                      "usemtl DefaultMaterial\nf 5//3 6//3 7//3\n"));
  // The image found in another letter case, named from the library's folder.
  EXPECT_EQ(e2e::ReadFile(look.Out("out.mtl")),
            e2e::Crlf("# Written by zorvex\n"
                      "\nnewmtl Red_Paint\nKd 1.000000 0.000000 0.000000\nKs 0.500000 0.500000 0.500000\n"
                      "Ns 250.000\nd 1.000000\n"
                      "\nnewmtl Wood\nKa 0.200000 0.200000 0.200000\nd 0.500000\n"
                      "map_Kd -o 0.500000 0.000000 0.000000 -s 2.000000 1.000000 1.000000 ../model/tex/wood.png\n"
                      "\nnewmtl material_3\nd 1.000000\n"));
}

TEST(ObjWriter, WithoutMaterialsThereIsNoLibrary) {
  // UVs alone need none: the faces name their "vt" and nothing else.
  Settings s = Defaults();
  LookScene look(s);
  // The lone triangle gets UVs and no material, and only it is written.
  TriangleLook uvOnly;
  uvOnly.hasUv = true;
  uvOnly.uv = {0, 0, 1, 0, 0, 1};
  look.lone.mesh.appearance.Record(0, look.lone.mesh.triangles.Vertices(0), uvOnly);
  ObjWriter obj("out.mtl");
  MtlWriter mtl(look.scene, look.Out(""));
  ASSERT_TRUE(obj.Open(look.Out("out.obj")));
  ASSERT_TRUE(mtl.Open(look.Out("out.mtl")));
  ObjectData data = look.Data(look.lone);
  obj.WriteObject(data, s);
  mtl.WriteObject(data, s);
  ASSERT_TRUE(obj.Close());
  ASSERT_TRUE(mtl.Close());
  // The MtlWriter was opened, but no file appears. The OBJ also has no "mtllib" or "usemtl" line.
  EXPECT_FALSE(std::filesystem::exists(look.Out("out.mtl")));
  EXPECT_EQ(e2e::ReadFile(look.Out("out.obj")),
            e2e::Crlf("# Written by zorvex\no b\n"
                      "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\nv 0.000000 1.000000 0.000000\n"
                      "vn 0.000000 0.000000 1.000000\n"
                      "vt 0.000000 0.000000\nvt 1.000000 0.000000\nvt 0.000000 1.000000\n"
                      "f 1/1/1 2/2/1 3/3/1\n"));
}

TEST(MtlWriter, LibraryNamesAreUniqueAndOneWordEach) {
  SceneAppearance scene;
  for (const char* name : {"a b", "a_b", "", "a\tb", "x"}) {
    Material m;
    m.name = name;
    scene.materials.push_back(m);
  }
  // "a b" and "a\tb" both clean to "a_b", and each clash takes the next suffix: the literal "a_b"
  // becomes a_b_2 and "a\tb" becomes a_b_3. The empty name takes material_3 from its place, third
  // in the list.
  EXPECT_EQ(MaterialLibraryNames(scene), (std::vector<std::string>{"a_b", "a_b_2", "material_3", "a_b_3", "x"}));
}

}  // namespace
}  // namespace zorvex::scene_test
