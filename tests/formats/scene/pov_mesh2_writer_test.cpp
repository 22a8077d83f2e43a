/*
 * Tests the POV-Ray mesh2 writer. Each object is a declaration with counted blocks of vertices,
 * normals, face indices and normal indices. Normals are shared across a crease only when the
 * smoothing angle exceeds it, and names are declared as PovMeshWriter declares them. An object
 * without triangles becomes an empty union. Materials add uv_vectors and a texture_list, with
 * image paths made relative to the folder the writer was constructed with.
 */
#include "formats/scene/pov_mesh2_writer.h"

#include <gtest/gtest.h>

#include "formats/look_fixture.h"
#include "formats/scene/pov_writer.h"
#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// The two faces meet at a right angle along the x axis, one in the z=0 plane and one in the y=0
// plane.
const std::vector<Triangle> kCrease = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                       {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}};

// Builds the expected text of one declaration without materials, with each block opening with its
// count and ending in an empty line.
std::string Mesh2(const std::string& name, const std::string& vertices, const std::string& normals,
                  const std::string& faces, const std::string& normalIndices) {
  return "#declare " + name + " = mesh2\n{\n" + "\tvertex_vectors\n\t{\n\t\t" + vertices + "\n\t}\n" +
         "\tnormal_vectors\n\t{\n\t\t" + normals + "\n\t}\n" + "\tface_indices\n\t{\n\t\t" + faces + "\n\t}\n" +
         "\tnormal_indices\n\t{\n\t\t" + normalIndices + "\n\t}\n}\n\n";
}

// The shared edge's two corners are listed once, so the second face indexes them as <1,0,3>.
const char* const kCreaseVertices =
    "4,\n\t\t< 0.000000,0.000000,0.000000 >,\n\t\t< 1.000000,0.000000,0.000000 >,\n"
    "\t\t< 0.000000,1.000000,0.000000 >,\n\t\t< 0.000000,0.000000,1.000000 >";
const char* const kCreaseFaces = "2,\n\t\t<0,1,2>,\n\t\t<1,0,3>";

// Below the 90 degree crease, each face points all three corners at its own normal. At 100
// degrees, the shared corners take the normalised sum of both face normals, (0,-1,-1)/sqrt(2),
// while each far corner keeps its face normal.
TEST(PovMesh2Writer, FlatTrianglesPointAtTheirFaceNormalSmoothOnesAtTheirCornerNormals) {
  struct Case {
    double angle;
    const char* normals;
    const char* normalIndices;
  } cases[] = {
      // Normals as the union form writes them: (p2 - p0) x (p1 - p0).
      {70, "2,\n\t\t< 0.000000,0.000000,-1.000000 >,\n\t\t< 0.000000,-1.000000,0.000000 >",
       "2,\n\t\t<0,0,0>,\n\t\t<1,1,1>"},
      {0, "2,\n\t\t< 0.000000,0.000000,-1.000000 >,\n\t\t< 0.000000,-1.000000,0.000000 >",
       "2,\n\t\t<0,0,0>,\n\t\t<1,1,1>"},
      {100,
       "3,\n\t\t< 0.000000,-0.707107,-0.707107 >,\n\t\t< 0.000000,0.000000,-1.000000 >,\n"
       "\t\t< 0.000000,-1.000000,0.000000 >",
       "2,\n\t\t<0,0,1>,\n\t\t<0,0,2>"},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.smoothAngle.value = c.angle;
    TestObject crease("crease", kCrease, s);
    PovMesh2Writer writer;
    EXPECT_EQ(WriteAll(writer, {&crease}, s), Mesh2("crease", kCreaseVertices, c.normals, kCreaseFaces, c.normalIndices))
        << c.angle;
  }
}

// Each writer gets its own object, and only the name before " = " is compared. The reserved name
// "box" is then checked in full as "Nbox".
TEST(PovMesh2Writer, DeclaresTheNamesOfTheUnionForm) {
  Settings s = Defaults();
  for (const char* name : {"box", "3d", "", "a-b", "plain"}) {
    TestObject mesh2Object(name, {kUnitTriangle}, s), unionObject(name, {kUnitTriangle}, s);
    PovMesh2Writer mesh2;
    PovMeshWriter unionForm;
    std::string mesh2Text = WriteAll(mesh2, {&mesh2Object}, s);
    std::string unionText = WriteAll(unionForm, {&unionObject}, s);
    std::string declared = unionText.substr(0, unionText.find(" = "));
    EXPECT_EQ(mesh2Text.substr(0, mesh2Text.find(" = ")), declared) << name;
  }
  TestObject reserved("box", {kUnitTriangle}, s);
  PovMesh2Writer writer;
  EXPECT_EQ(WriteAll(writer, {&reserved}, s),
            Mesh2("Nbox",
                  "3,\n\t\t< 0.000000,0.000000,0.000000 >,\n\t\t< 1.000000,0.000000,0.000000 >,\n"
                  "\t\t< 0.000000,1.000000,0.000000 >",
                  "1,\n\t\t< 0.000000,0.000000,-1.000000 >", "1,\n\t\t<0,1,2>", "1,\n\t\t<0,0,0>"));
}

// The empty object yields a union, and the second object keeps the same name unchanged.
TEST(PovMesh2Writer, ObjectWithoutTrianglesIsAnEmptyUnionAndClashingNamesAreKept) {
  Settings s = Defaults();
  TestObject empty("same", {}, s), full("same", {kUnitTriangle}, s);
  PovMesh2Writer writer;
  std::string text = WriteAll(writer, {&empty, &full}, s);
  EXPECT_EQ(text.substr(0, 26), "#declare same = union\n{\n}\n");
  EXPECT_NE(text.find("\n#declare same = mesh2\n"), std::string::npos);
}

// The writer follows the order Open, one WriteObject per object, then Close, and the file is read
// back only after Close succeeds.
TEST(PovMesh2Writer, MaterialsAreATextureListAndTheImageIsUvMapped) {
  Settings s = Defaults();
  LookScene look(s);
  PovMesh2Writer writer(look.Out(""));
  ASSERT_TRUE(writer.Open(look.Out("out.inc")));
  for (TestObject* object : {&look.crease, &look.lone}) {
    ObjectData data = look.Data(*object);
    writer.WriteObject(data, s);
  }
  ASSERT_TRUE(writer.Close());
  // The plain face has no UVs and takes (0, 0); the image is looked up at
  // (u, v) * scale + offset, half transparent as its material.
  const std::string a =
      "#declare a = mesh2\n{\n\tvertex_vectors\n\t{\n\t\t" + std::string(kCreaseVertices) + "\n\t}\n" +
      "\tnormal_vectors\n\t{\n\t\t2,\n\t\t< 0.000000,0.000000,-1.000000 >,\n\t\t< 0.000000,-1.000000,0.000000 >\n\t}\n"
      "\tuv_vectors\n\t{\n\t\t4,\n\t\t<0.250000,0.500000>,\n\t\t<1.000000,0.500000>,\n\t\t<0.250000,1.000000>,\n"
      "\t\t<0.000000,0.000000>\n\t}\n"
      "\ttexture_list\n\t{\n\t\t2,\n"
      "\t\ttexture { uv_mapping pigment { image_map { png \"../model/tex/wood.png\" interpolate 2 transmit all 0.500000 } }"
      " translate <-0.500000,0.000000,0> scale <0.500000,1.000000,1> },\n"
      "\t\ttexture { pigment { rgb <1.000000,0.000000,0.000000> } }\n\t}\n"
      "\tface_indices\n\t{\n\t\t2,\n\t\t<0,1,2>,0,\n\t\t<1,0,3>,1\n\t}\n"
      "\tnormal_indices\n\t{\n\t\t2,\n\t\t<0,0,0>,\n\t\t<1,1,1>\n\t}\n"
      "\tuv_indices\n\t{\n\t\t2,\n\t\t<0,1,2>,\n\t\t<3,3,3>\n\t}\n}\n\n";
  // A triangle without a material: bare geometry, as without appearance.
  const std::string b = Mesh2("b",
                              "3,\n\t\t< 0.000000,0.000000,0.000000 >,\n\t\t< 1.000000,0.000000,0.000000 >,\n"
                              "\t\t< 0.000000,1.000000,0.000000 >",
                              "1,\n\t\t< 0.000000,0.000000,-1.000000 >", "1,\n\t\t<0,1,2>", "1,\n\t\t<0,0,0>");
  // The file on disk is expected with CRLF line ends, so the text built with LF is converted
  // before comparing.
  EXPECT_EQ(e2e::ReadFile(look.Out("out.inc")), e2e::Crlf(a + b));
}

// The diffuse colour is set to a recognisable green. A missing file and a file that is not an
// image must both fall back to rgbt with the material's 0.5 transparency, and no image_map.
TEST(PovMesh2Writer, AnImageNotFoundOrUnreadableLeavesTheColour) {
  Settings s = Defaults();
  LookScene look(s);
  look.scene.materials[1].diffuse = Colour{0, 0.5f, 0};
  for (const char* file : {"tex/none.png", "tex/wood.xyz"}) {
    look.scene.materials[1].texture->file = file;
    if (std::string(file) == "tex/wood.xyz")
      std::ofstream(look.folder / "model" / "tex" / "wood.xyz") << "not an image";
    PovMesh2Writer writer(look.Out(""));
    ASSERT_TRUE(writer.Open(look.Out("out.inc")));
    ObjectData data = look.Data(look.crease);
    writer.WriteObject(data, s);
    ASSERT_TRUE(writer.Close());
    const std::string text = e2e::ReadFile(look.Out("out.inc"));
    EXPECT_NE(text.find("texture { pigment { rgbt <0.000000,0.500000,0.000000,0.500000> } },"), std::string::npos)
        << file << text;
    EXPECT_EQ(text.find("image_map"), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace zorvex::scene_test
