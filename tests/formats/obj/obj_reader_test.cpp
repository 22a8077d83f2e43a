/*
 * Tests the OBJ reader by handing ReadObjData a text as bytes, capturing what it writes to stderr,
 * and recording what reaches a sink. The geometry tests go through ReadObj and the chunked test
 * util's RecordingSink. The appearance tests use a local LookSink, which also records each
 * triangle's UVs, material and smoothing bits, and copies the scene when the outputs close. They
 * run in the ObjLooks fixture, which writes material libraries into a temporary folder for each
 * test, and ReadObjIn places the model in that folder so library names resolve against it.
 */
#include "formats/obj/obj_reader.h"

#include <gtest/gtest.h>

#include "readers/reader_probe.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/chunked/chunked_test_util.h"
#include "mesh/appearance.h"

namespace zorvex {
namespace {

using chunked_test::IsAt;
using chunked_test::ReadResult;
using chunked_test::Recorded;

// Every geometry test reads the text as "in.obj" with "/i3", followed by the test's own options.
ReadResult ReadObj(const std::string& text, const std::vector<std::string>& options = {}) {
  return chunked_test::ReadWith(ReadObjData, "in.obj", "/i3", text, options);
}

// Half the length of the cross product of two edges; for (0,0,0), (1,0,0), (0,1,0) the cross
// product is (0,0,1), giving 0.5.
double Area(const std::array<Vec3, 3>& t) {
  Vec3 ab, ac, n;
  Vec3Sub(ab, t[1], t[0]);
  Vec3Sub(ac, t[2], t[0]);
  Vec3Cross(n, ab, ac);
  return Vec3Length(n) / 2;
}

TEST(ObjReader, FilesOfAnotherKindAreRefusedWithoutOutputs) {
  // The explicit lengths keep the embedded NUL and the zero bytes of the 3DS header, where a C
  // string would stop.
  const std::string cases[] = {
      std::string("v 0 0 0\nv 1 0 0\0\nv 0 1 0\nf 1 2 3\n", 30),  // a NUL byte
      std::string("\x4D\x4D\x20\x00\x00\x00", 6),                 // a 3DS header
      "solid x\n  facet normal 0 0 1\n",                           // words only: an OBJ without faces
      "12 0 0 1 0 0 0 1 0\n",                                      // a RAW triangle line
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    ReadResult r = ReadObj(cases[k]);
    // Only case 2 is accepted: it is read as an empty OBJ with status 0 and opened outputs. The
    // others give status 1, open nothing, and print one line.
    const bool refused = k != 2;
    EXPECT_EQ(r.status, refused ? 1 : 0) << k;
    EXPECT_EQ(r.sink.opened, refused ? 0 : 1) << k;
    if (refused) {
      EXPECT_EQ(r.err, "No Wavefront .OBJ File\n") << k;
    }
  }
}

TEST(ObjReader, TextsWithoutFacesAreEmptyModels) {
  // The last text is a bare UTF-8 byte order mark, which must count as empty rather than as
  // foreign bytes.
  for (const std::string text : {"", "# nothing\n", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "o a\ng b\n", "\xEF\xBB\xBF"}) {
    ReadResult r = ReadObj(text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.sink.opened, 1);
    EXPECT_EQ(r.sink.closed, 1);
    EXPECT_TRUE(r.sink.objects.empty());
  }
}

// Expected names: faces before any name go to "raw_object"; spaces and dots become underscores; "g
// empty" has no faces, so it makes no object; two group names are joined; a leading digit gets an
// "N"; a nameless "g" falls back to "raw_object".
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
  // Object 1 is "my part.001"; its face "2 4 3" has point 4, (1,1,0), as its second corner.
  EXPECT_TRUE(IsAt(r.sink.objects[1].triangles[0][1], 1, 1, 0));
}

// Point 1 is a decoy at (9,9,9), so every form must reach points 2 to 4. The texture and normal
// numbers name nothing in the file, and the points still resolve.
TEST(ObjReader, IndexFormsResolveToTheSamePoints) {
  // Plain, with texture and normal numbers, relative, and ahead of the point.
  const std::string faces[] = {"f 2 3 4\n", "f 2/1 3/2 4/3\n", "f 2//7 3//8 4//9\n", "f 2/1/1 3/1/1 4/1/1\n",
                               "f -3 -2 -1\n", "f -3/-1/-1 -2/-1/-1 -1/-1/-1\n"};
  for (const std::string& face : faces) {
    // The "v 5 5 5" after the face tests relative numbers: with four points read, -3 is point 2.
    // If counted from the end of the file, -1 would be (5,5,5).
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

// Each triangle a face yields takes a number even when it is dropped: the quad gives 2 and 3, both
// invalid because of point 9. "f 1 2 4" joins three points on the x axis, so it is degenerate. "f
// 1 2" yields no triangle, which makes the last face number 6. Only 0 and 6 remain.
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
  // Object b spans (0,0,0) to (1,1,1), so bounds of (2,2,2) show "/x2" doubling the points.
  EXPECT_TRUE(IsAt(scaled.sink.objects[1].boundsMax, 2, 2, 2));
  EXPECT_EQ(scaled.sink.objects[1].triangleCount, 2);  // b holds a copy of a's triangle

  // With "/o5", nothing reaches ProcessObject. The one merged object takes the first name, lists
  // both sources, and holds 2 triangles rather than 3, so b's copy of a's triangle is not counted
  // twice.
  ReadResult merged = ReadObj(text, {"/o5"});
  EXPECT_TRUE(merged.sink.objects.empty());
  ASSERT_EQ(merged.sink.merged.size(), 1u);
  EXPECT_EQ(merged.sink.merged[0].name, "a");
  EXPECT_EQ(merged.sink.merged[0].triangleCount, 2);
  EXPECT_EQ(merged.sink.sources, (std::vector<int>{0, 1}));
}

// A 66-corner polygon must split into 64 triangles. The summed area catches splits that overlap or
// reach outside the concave outline, because those change the total.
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

// Records what the reader gives beside the geometry: each object's triangle
// corners with their looks, and the scene as it stands when the outputs close.
class LookSink : public chunked_test::RecordingSink {
 public:
  struct Corner {
    Vec3 point;
    const float* uv;
  };
  // Parallel vectors indexed by triangle number. A UV is empty when that corner has none.
  struct Object {
    std::vector<std::array<Vec3, 3>> points;
    std::vector<std::array<std::optional<std::array<float, 2>>, 3>> uvs;
    std::vector<int32_t> materials;
    std::vector<uint32_t> groups;
    bool hasGroups = false;
  };

  void UseScene(const SceneAppearance& s) override { live_ = &s; }
  // The appearance is copied and the copy completed, so UvAt, MaterialOf and GroupsOf can be asked
  // for every triangle. The mesh the base sink records next stays untouched.
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) override {
    const ObjectAppearance& look = mesh.appearance;
    ObjectAppearance complete = look;
    complete.Complete(mesh.triangles.Count());
    Object o;
    o.hasGroups = !complete.smoothingGroups.empty();
    for (int t = 0; t < mesh.triangles.Count(); ++t) {
      const IndexTriple& v = mesh.triangles.Vertices(t);
      o.points.push_back({mesh.vertices.At(v[0]), mesh.vertices.At(v[1]), mesh.vertices.At(v[2])});
      std::array<std::optional<std::array<float, 2>>, 3> uvs;
      for (int k = 0; k < 3; ++k) {
        if (const float* uv = complete.UvAt(t, v[k])) uvs[k] = std::array<float, 2>{uv[0], uv[1]};
      }
      o.uvs.push_back(uvs);
      o.materials.push_back(complete.MaterialOf(t));
      o.groups.push_back(complete.GroupsOf(t));
    }
    looks.push_back(std::move(o));
    // The base sink still records the geometry, so objects and looks line up one to one.
    return RecordingSink::ProcessObject(mesh, entry);
  }
  void CloseOutputs() override {
    // The scene is copied at close, so the test reads its materials after ReadObjData returns
    // without going through live_.
    if (live_) scene = *live_;
    RecordingSink::CloseOutputs();
  }

  std::vector<Object> looks;
  SceneAppearance scene;

 private:
  const SceneAppearance* live_ = nullptr;
};

struct LookResult {
  int status = -1;
  std::string err;
  LookSink sink;
};

// Reads text as the file folder/name.obj; the folder holds what the model names.
LookResult ReadObjIn(const std::filesystem::path& folder, const std::string& text) {
  const std::string path = (folder / "model.obj").string();
  Settings s = chunked_test::SettingsFor({path, "/i3"});
  LookResult r;
  ::testing::internal::CaptureStderr();
  r.status = ReadObjData(reinterpret_cast<const uint8_t*>(text.data()), text.size(), s, r.sink);
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

class ObjLooks : public ::testing::Test {
 protected:
  // The folder is named after the test, so tests share no files. Clearing it first removes
  // leftovers of an earlier run, and "Maps" is where a library can be placed.
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(::testing::TempDir()) / (std::string("obj_looks_") + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "Maps");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::filesystem::path folder_;
};

// Unit square in the plane z = 0, numbered 1 to 4 counterclockwise.
const char* const kSquarePoints = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// The library is written as Maps/paint.MTL but named as .\MAPS\Paint.mtl, so it must be found
// despite the backslashes and letter case. The values show Ns 250 becoming shininess 0.25 and Tr
// 0.25 becoming opacity 0.75. The second "newmtl Red" is ignored, since Red keeps Kd 1 0 0.
TEST_F(ObjLooks, MaterialsComeFromTheLibraryAsTheAuthorNamedIt) {
  // A Windows path in another letter case, Kd/Ka/Ks/Ns/d and Tr, a texture
  // with its scale and offset, and a material named twice.
  Write("Maps/paint.MTL",
        "newmtl Red\r\nKd 1 0 0\r\nKa 0.1 0.2 0.3\r\nKs 0.5 0.5 0.5\r\nNs 250\r\nd 0.5\r\n"
        "newmtl Glass\r\nKd 0.2 0.4 0.6\r\nTr 0.25\r\nmap_Kd -s 2 3 1 -o 0.5 0.25 0 .\\Maps\\Wood.JPG\r\n"
        "newmtl Red\r\nKd 0 1 0\r\n");
  LookResult r = ReadObjIn(folder_, std::string("mtllib .\\MAPS\\Paint.mtl\n") + kSquarePoints +
                                        "f 1 2 3\nusemtl Glass\nf 1 3 4\nusemtl Red\nf 2 1 4\n"
                                        "usemtl Nowhere\nf 4 3 2\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<Material>& m = r.sink.scene.materials;
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].name, "Red");
  ASSERT_TRUE(m[0].diffuse && m[0].ambient && m[0].specular && m[0].shininess);
  EXPECT_EQ(m[0].diffuse->r, 1);
  EXPECT_EQ(m[0].diffuse->g, 0);
  EXPECT_FLOAT_EQ(m[0].ambient->b, 0.3f);
  EXPECT_FLOAT_EQ(m[0].specular->g, 0.5f);
  EXPECT_FLOAT_EQ(*m[0].shininess, 0.25f);
  EXPECT_FLOAT_EQ(m[0].opacity, 0.5f);
  EXPECT_FALSE(m[0].texture);
  EXPECT_EQ(m[1].name, "Glass");
  EXPECT_FALSE(m[1].ambient);  // left out of the library
  EXPECT_FLOAT_EQ(m[1].opacity, 0.75f);
  ASSERT_TRUE(m[1].texture);
  EXPECT_EQ(m[1].texture->file, ".\\Maps\\Wood.JPG");  // kept as named; writers look it up
  EXPECT_EQ(m[1].texture->uScale, 2);
  EXPECT_EQ(m[1].texture->vScale, 3);
  EXPECT_EQ(m[1].texture->uOffset, 0.5f);
  EXPECT_EQ(m[1].texture->vOffset, 0.25f);
  // A name no library defines keeps its name without a colour.
  EXPECT_EQ(m[2].name, "Nowhere");
  EXPECT_FALSE(m[2].diffuse);
  ASSERT_EQ(r.sink.looks.size(), 1u);
  // Material numbers follow the library order (Red 0, Glass 1), not the order of use. An unknown
  // name is appended as 2, and the face before any "usemtl" gets -1.
  EXPECT_EQ(r.sink.looks[0].materials, (std::vector<int32_t>{-1, 1, 0, 2}));
  EXPECT_FALSE(r.sink.looks[0].hasGroups);
}

// The library is named twice but warned about once. A and B still become materials 0 and 1,
// without values.
TEST_F(ObjLooks, AMissingLibraryIsOneWarningAndTheGeometryStays) {
  LookResult r = ReadObjIn(folder_, std::string("mtllib gone.mtl\n") + kSquarePoints +
                                        "usemtl A\nf 1 2 3\nmtllib gone.mtl\nusemtl B\nf 1 3 4\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Material library gone.mtl not found\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangleCount, 2);
  ASSERT_EQ(r.sink.scene.materials.size(), 2u);
  EXPECT_EQ(r.sink.looks[0].materials, (std::vector<int32_t>{0, 1}));
}

// Expected UVs are derived from each corner's own point: corner (4,0) must carry vt 4, that is
// (0.4, 0.5). The check therefore holds for any split of the pentagon into three triangles.
TEST_F(ObjLooks, EveryCornerKeepsItsUvThroughTheSplitOfItsPolygon) {
  // A notched square (concave, so not split as a fan) whose texture
  // coordinates are (x / 10, y / 10 + 0.5) of each corner, listed in
  // another order than the points, and one face without them.
  const std::string text =
      "v 0 0 0\nv 4 0 0\nv 4 4 0\nv 2 1 0\nv 0 4 0\n"
      "vt 0 0.9\nvt 0.2 0.6\nvt 0.4 0.9\nvt 0.4 0.5\nvt 0 0.5\n"
      "f 1/5 2/4 3/3 4/2 5/1\n"
      "f 1 2 5\n";
  LookResult r = ReadObjIn(folder_, text);
  ASSERT_EQ(r.sink.looks.size(), 1u);
  const LookSink::Object& o = r.sink.looks[0];
  ASSERT_EQ(o.points.size(), 4u);
  for (size_t t = 0; t < 3; ++t) {
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(o.uvs[t][k]) << t << " " << k;
      EXPECT_FLOAT_EQ((*o.uvs[t][k])[0], static_cast<float>(o.points[t][k].x / 10)) << t << " " << k;
      EXPECT_FLOAT_EQ((*o.uvs[t][k])[1], static_cast<float>(o.points[t][k].y / 10 + 0.5)) << t << " " << k;
    }
  }
  // Triangle 3 comes from "f 1 2 5", which has no "vt", so none of its corners has a UV.
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(o.uvs[3][k]);
  EXPECT_TRUE(r.sink.scene.materials.empty());
}

// Groups are numbered in order of first appearance within each object: "s 7" is bit 0 (value 1)
// and "s 3" is bit 1 (value 2). In object "next", "s 7" is still in effect and becomes bit 0
// again, while "s 0" means off. The "\r\n" checks that a CR does not spoil the group name.
TEST_F(ObjLooks, SmoothingGroupsBecomeGroupBitsPerObject) {
  const std::string text = std::string(kSquarePoints) + "v 2 2 0\n" +
                           "f 1 2 3\n"             // before any "s": off
                           "s 7\nf 1 3 4\n"        // first group: bit 0
                           "s off\nf 2 1 4\n"      // off
                           "s 3\r\nf 4 3 2\n"     // second group: bit 1
                           "s 7\nf 2 5 3\n"        // the first group again
                           "o next\nf 4 1 3\n"     // a new object: its group is the first it sees
                           "s 0\nf 2 4 1\n";
  LookResult r = ReadObjIn(folder_, text);
  ASSERT_EQ(r.sink.looks.size(), 2u);
  EXPECT_TRUE(r.sink.looks[0].hasGroups);
  EXPECT_EQ(r.sink.looks[0].groups, (std::vector<uint32_t>{0, 1, 0, 2, 1}));
  EXPECT_EQ(r.sink.looks[1].groups, (std::vector<uint32_t>{1, 0}));
}

TEST_F(ObjLooks, AFileWithoutAppearanceLeavesTheRecordEmpty) {
  // A "vn" alone is not appearance: the materials stay -1 and no corner has a UV.
  LookResult r = ReadObjIn(folder_, std::string(kSquarePoints) + "vn 0 0 1\nf 1//1 2//1 3//1\nf 1 3 4\n");
  ASSERT_EQ(r.sink.looks.size(), 1u);
  EXPECT_FALSE(r.sink.looks[0].hasGroups);
  EXPECT_EQ(r.sink.looks[0].materials, (std::vector<int32_t>{-1, -1}));
  EXPECT_FALSE(r.sink.looks[0].uvs[0][0]);
  EXPECT_TRUE(r.sink.scene.materials.empty());
  // The model folder is still set to the folder holding the model file.
  EXPECT_EQ(r.sink.scene.modelFolder, folder_.string());
}

}  // namespace
}  // namespace zorvex
