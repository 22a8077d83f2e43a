// The 3DS reader's appearance: materials, the faces' materials, texture
// coordinates and smoothing groups, and the keyframer's node tree, each on a
// small file built here from chunks, with the expected records worked out by
// hand; then the real files against an independent walk of their chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chunked_test_util.h"
#include "core/affine.h"
#include "e2e/e2e_util.h"
#include "mesh/appearance.h"
#include "process/intake.h"

namespace zorvex {
namespace {

using namespace chunked_test;
namespace fs = std::filesystem;

// What a reader hands on, appearance included; the scene is copied when the
// outputs close, since it belongs to the reader's run.
struct LookedObject {
  std::string name;
  int index = -1;
  std::vector<std::array<Vec3, 3>> triangles;
  std::vector<Vec3> vertices;
  ObjectAppearance look;
};

class LookSink : public ObjectSink {
 public:
  void UseScene(const SceneAppearance& scene) override { scene_ = &scene; }
  void OpenOutputs() override {
    if (scene_) materialsAtOpen = scene_->materials.size();
  }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) override {
    LookedObject o;
    o.name = entry.name.value_or("");
    o.index = entry.index;
    for (int v = 0; v < mesh.vertices.Count(); ++v) o.vertices.push_back(mesh.vertices.At(v));
    for (int t = 0; t < mesh.triangles.Count(); ++t) {
      const auto& c = mesh.triangles.Vertices(t);
      o.triangles.push_back({mesh.vertices.At(c[0]), mesh.vertices.At(c[1]), mesh.vertices.At(c[2])});
    }
    mesh.appearance.Complete(mesh.triangles.Count());
    o.look = mesh.appearance;
    objects.push_back(std::move(o));
    return true;
  }
  void WriteMergedObject(ObjectMesh&, ObjectEntry&, const std::vector<int>&) override {}
  void CloseOutputs() override {
    if (scene_) scene = *scene_;
  }

  std::vector<LookedObject> objects;
  SceneAppearance scene;
  size_t materialsAtOpen = 0;

 private:
  const SceneAppearance* scene_ = nullptr;
};

struct LookRead {
  int status = -1;
  LookSink sink;
};

std::unique_ptr<LookRead> ReadLooks(const std::string& bytes, const std::vector<std::string>& options = {},
                                    UpTurn turn = UpTurn::kNone) {
  std::vector<std::string> args = {"in.3ds", "/i1"};
  args.insert(args.end(), options.begin(), options.end());
  Settings s = SettingsFor(args);
  s.upTurn = turn;
  auto r = std::make_unique<LookRead>();
  ::testing::internal::CaptureStderr();
  r->status = Read3dsData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s, r->sink);
  ::testing::internal::GetCapturedStderr();
  return r;
}

// Chunks of the material and keyframer parts.
std::string Str(const std::string& s) { return s + std::string(1, '\0'); }
std::string ColourF(unsigned id, float r, float g, float b) { return Chunk(id, Bytes().F32LE(r).F32LE(g).F32LE(b)); }
std::string ColourB(unsigned id, unsigned r, unsigned g, unsigned b) { return Chunk(id, Bytes().U8(r).U8(g).U8(b)); }
std::string PercentI(unsigned v) { return Chunk(0x0030, Bytes().U16LE(v)); }
std::string PercentF(float v) { return Chunk(0x0031, Bytes().F32LE(v)); }
std::string Float(unsigned id, float v) { return Chunk(id, Bytes().F32LE(v)); }
std::string MaterialEntry(const std::string& name, const std::string& rest) {
  return Chunk(0xAFFF, Chunk(0xA000, Str(name)) + rest);
}
std::string FaceMaterials(const std::string& name, const std::vector<unsigned>& faces) {
  Bytes b;
  b.Raw(Str(name)).U16LE(static_cast<unsigned>(faces.size()));
  for (unsigned f : faces) b.U16LE(f);
  return Chunk(0x4130, b);
}
std::string SmoothingGroups(const std::vector<uint32_t>& words) {
  Bytes b;
  for (uint32_t w : words) b.U32LE(w);
  return Chunk(0x4150, b);
}
std::string Uvs(const std::vector<std::array<float, 2>>& uvs) {
  Bytes b;
  b.U16LE(static_cast<unsigned>(uvs.size()));
  for (const auto& uv : uvs) b.F32LE(uv[0]).F32LE(uv[1]);
  return Chunk(0x4140, b);
}
// A face array whose sub-chunks follow the faces.
std::string FacesWith(const std::vector<std::array<unsigned, 3>>& faces, const std::string& sub) {
  Bytes b;
  b.U16LE(static_cast<unsigned>(faces.size()));
  for (const auto& f : faces) b.U16LE(f[0]).U16LE(f[1]).U16LE(f[2]).U16LE(7);
  return Chunk(0x4120, b.str() + sub);
}
// A unit square in z = 0 of two faces (0 1 2, 0 2 3) with its sub-chunks.
std::string Square(const std::string& faceSub, const std::string& meshRest = "") {
  return Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) + FacesWith({{0, 1, 2}, {0, 2, 3}}, faceSub) +
              meshRest);
}
std::string File(const std::string& editor, const std::string& keyframer = "") {
  return Chunk(0x4D4D, Chunk(0x3D3D, editor) + keyframer);
}

bool Near(const std::optional<Colour>& c, float r, float g, float b) {
  return c && std::fabs(c->r - r) < 1e-6f && std::fabs(c->g - g) < 1e-6f && std::fabs(c->b - b) < 1e-6f;
}

TEST(Appearance3ds, MaterialsAreReadChunkByChunk) {
  struct Case {
    const char* what;
    std::string rest;
    std::function<void(const Material&)> check;
  };
  const Case cases[] = {
      {"float colour", Chunk(0xA020, ColourF(0x10, 0.25f, 0.5f, 0.75f)),
       [](const Material& m) { EXPECT_TRUE(Near(m.diffuse, 0.25f, 0.5f, 0.75f)); }},
      {"byte colour", Chunk(0xA020, ColourB(0x11, 51, 102, 255)),
       [](const Material& m) { EXPECT_TRUE(Near(m.diffuse, 0.2f, 0.4f, 1.0f)); }},
      {"plain colour before its gamma form",
       Chunk(0xA020, ColourB(0x12, 255, 255, 255) + ColourB(0x11, 51, 0, 0)),
       [](const Material& m) { EXPECT_TRUE(Near(m.diffuse, 0.2f, 0, 0)); }},
      {"gamma form alone", Chunk(0xA020, ColourF(0x13, 0.5f, 0.5f, 0.5f)),
       [](const Material& m) { EXPECT_TRUE(Near(m.diffuse, 0.5f, 0.5f, 0.5f)); }},
      {"colour out of range is clamped", Chunk(0xA020, ColourF(0x10, 2.0f, -1.0f, 0.5f)),
       [](const Material& m) { EXPECT_TRUE(Near(m.diffuse, 1, 0, 0.5f)); }},
      {"colour that is not a number is none", Chunk(0xA020, ColourF(0x10, NAN, 0, 0)),
       [](const Material& m) { EXPECT_FALSE(m.diffuse); }},
      {"colour cut short is none", Chunk(0xA020, Chunk(0x11, Bytes().U8(1).U8(2))),
       [](const Material& m) { EXPECT_FALSE(m.diffuse); }},
      {"ambient and specular",
       Chunk(0xA010, ColourB(0x11, 0, 255, 0)) + Chunk(0xA030, ColourF(0x10, 1, 1, 1)),
       [](const Material& m) {
         EXPECT_TRUE(Near(m.ambient, 0, 1, 0));
         EXPECT_TRUE(Near(m.specular, 1, 1, 1));
         EXPECT_FALSE(m.diffuse);
       }},
      {"shininess in whole percent", Chunk(0xA040, PercentI(40)),
       [](const Material& m) { EXPECT_NEAR(m.shininess.value_or(-1), 0.4f, 1e-6f); }},
      {"shininess in float percent", Chunk(0xA040, PercentF(25.0f)),
       [](const Material& m) { EXPECT_NEAR(m.shininess.value_or(-1), 0.25f, 1e-6f); }},
      {"transparency is one less opacity", Chunk(0xA050, PercentI(30)),
       [](const Material& m) { EXPECT_NEAR(m.opacity, 0.7f, 1e-6f); }},
      {"no transparency is opaque", "", [](const Material& m) {
         EXPECT_EQ(m.opacity, 1.0f);
         EXPECT_FALSE(m.twoSided);
         EXPECT_FALSE(m.texture);
         EXPECT_FALSE(m.shininess);
       }},
      {"two-sided by presence", Chunk(0xA081, ""), [](const Material& m) { EXPECT_TRUE(m.twoSided); }},
      {"texture map with scale and offset",
       Chunk(0xA200, PercentI(100) + Chunk(0xA300, Str("WALL.JPG")) + Float(0xA354, 2.0f) + Float(0xA356, 3.0f) +
                         Float(0xA358, 0.5f) + Float(0xA35A, 0.25f)),
       [](const Material& m) {
         ASSERT_TRUE(m.texture);
         EXPECT_EQ(m.texture->file, "WALL.JPG");
         EXPECT_EQ(m.texture->uScale, 2.0f);
         EXPECT_EQ(m.texture->vScale, 3.0f);
         EXPECT_EQ(m.texture->uOffset, 0.5f);
         EXPECT_EQ(m.texture->vOffset, 0.25f);
       }},
      {"texture map without a file is none", Chunk(0xA200, PercentI(100) + Float(0xA354, 2.0f)),
       [](const Material& m) { EXPECT_FALSE(m.texture); }},
      {"a lying sub-chunk length ends the entry, the rest kept",
       Chunk(0xA081, "") + ChunkHeader(0xA020, 5000) + ColourB(0x11, 1, 2, 3),
       [](const Material& m) {
         EXPECT_TRUE(m.twoSided);
         EXPECT_FALSE(m.diffuse);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = ReadLooks(File(MaterialEntry("Mat", c.rest) + NamedObject("A", UnitTriangleMesh())));
    ASSERT_EQ(r->sink.scene.materials.size(), 1u);
    EXPECT_EQ(r->sink.scene.materials[0].name, "Mat");
    c.check(r->sink.scene.materials[0]);
    // The geometry is read as ever.
    ASSERT_EQ(r->sink.objects.size(), 1u);
    EXPECT_EQ(r->sink.objects[0].triangles.size(), 1u);
  }
}

TEST(Appearance3ds, FacesWearTheirMaterialsEvenWhenTheMaterialsComeLast) {
  // Face 1 is Red, face 0 Blue; the Ghost list names no material, and face 9
  // is no face. The materials stand after the object and are there, whole,
  // when the outputs open.
  const std::string object =
      NamedObject("Sq", Square(FaceMaterials("Red", {1, 9}) + FaceMaterials("Blue", {0}) + FaceMaterials("Ghost", {})));
  auto r = ReadLooks(File(object + MaterialEntry("Blue", "") + MaterialEntry("Red", "")));
  EXPECT_EQ(r->sink.materialsAtOpen, 2u);
  ASSERT_EQ(r->sink.objects.size(), 1u);
  const ObjectAppearance& look = r->sink.objects[0].look;
  EXPECT_EQ(look.MaterialOf(0), 0);  // Blue
  EXPECT_EQ(look.MaterialOf(1), 1);  // Red
  EXPECT_TRUE(look.uvs.empty());
  EXPECT_TRUE(look.smoothingGroups.empty());

  // A material list naming an undefined material leaves the face with none.
  auto ghost = ReadLooks(File(NamedObject("Sq", Square(FaceMaterials("Ghost", {0}) + FaceMaterials("Red", {1}))) +
                              MaterialEntry("Red", "")));
  EXPECT_EQ(ghost->sink.objects[0].look.MaterialOf(0), -1);
  EXPECT_EQ(ghost->sink.objects[0].look.MaterialOf(1), 0);
}

TEST(Appearance3ds, CornersCarryTheirPointsUvsAndFacesTheirGroups) {
  const std::string uvs = Uvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  auto r = ReadLooks(File(NamedObject("Sq", Square(SmoothingGroups({1, 6}), uvs))));
  ASSERT_EQ(r->sink.objects.size(), 1u);
  const LookedObject& o = r->sink.objects[0];
  ASSERT_EQ(o.look.uvs.size(), 2u);
  for (int t = 0; t < 2; ++t) {
    for (const Vec3& p : o.triangles[static_cast<size_t>(t)]) {
      int32_t v = -1;
      for (size_t k = 0; k < o.vertices.size(); ++k) {
        if (o.vertices[k].x == p.x && o.vertices[k].y == p.y && o.vertices[k].z == p.z) v = static_cast<int32_t>(k);
      }
      const float* uv = o.look.UvAt(t, v);
      ASSERT_NE(uv, nullptr);
      // Each point of the square has the UV of its own x and y.
      EXPECT_EQ(uv[0], static_cast<float>(p.x));
      EXPECT_EQ(uv[1], static_cast<float>(p.y));
    }
  }
  EXPECT_EQ(o.look.GroupsOf(0), 1u);
  EXPECT_EQ(o.look.GroupsOf(1), 6u);
  EXPECT_TRUE(o.look.materials.empty());
}

TEST(Appearance3ds, ABadCountOrLengthCostsOnlyItsChunk) {
  struct Case {
    const char* what;
    std::string object;
    bool uvs;
    std::vector<uint32_t> groups;
  };
  const Case cases[] = {
      // Three coordinates for four points: which is whose cannot be told.
      {"too few UVs", NamedObject("Sq", Square("", Uvs({{0, 0}, {1, 0}, {1, 1}}))), false, {}},
      {"UV count beyond its bytes",
       NamedObject("Sq", Square("", Chunk(0x4140, Bytes().U16LE(4000).F32LE(0).F32LE(0)))), false, {}},
      // One word for two faces: the second face has none.
      {"short smoothing list", NamedObject("Sq", Square(SmoothingGroups({5}))), false, {5, 0}},
      {"material list count beyond its bytes",
       NamedObject("Sq", Square(Chunk(0x4130, Bytes().Raw(Str("Red")).U16LE(60000).U16LE(1)) + SmoothingGroups({2, 3}))),
       false,
       {2, 3}},
      {"lying sub-chunk length inside the faces",
       NamedObject("Sq", Square(ChunkHeader(0x4150, 99999) + Bytes().U32LE(1).U32LE(1).str(), Uvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}}))),
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = ReadLooks(File(MaterialEntry("Red", "") + c.object + NamedObject("Next", UnitTriangleMesh())));
    ASSERT_EQ(r->sink.objects.size(), 2u);
    EXPECT_EQ(r->sink.objects[0].triangles.size(), 2u);
    EXPECT_EQ(!r->sink.objects[0].look.uvs.empty(), c.uvs);
    EXPECT_EQ(r->sink.objects[0].look.smoothingGroups, c.groups);
    EXPECT_EQ(r->sink.objects[1].name, "Next");
  }
}

// The keyframer's chunks.
std::string Track(unsigned id, const std::vector<float>& firstKey, unsigned splineFlags = 0) {
  Bytes b;
  b.U16LE(0).Raw(std::string(8, '\0')).U32LE(1).U32LE(0).U16LE(splineFlags);
  for (int bit = 0; bit < 5; ++bit) {
    if (splineFlags & (1u << bit)) b.F32LE(99.0f);
  }
  for (float v : firstKey) b.F32LE(v);
  return Chunk(id, b);
}
struct NodeSpec {
  int id = -1;  // -1: no id chunk
  std::string object = {};
  std::string instance = {};
  unsigned parent = 0xFFFF;
  std::vector<float> position = {};
  std::vector<float> rotation = {};
  std::vector<float> scale = {};
  std::vector<float> pivot = {};
};
std::string ObjectNode(const NodeSpec& n) {
  std::string body;
  if (n.id >= 0) body += Chunk(0xB030, Bytes().U16LE(static_cast<unsigned>(n.id)));
  body += Chunk(0xB010, Bytes().Raw(Str(n.object)).U16LE(0).U16LE(0).U16LE(n.parent));
  if (!n.instance.empty()) body += Chunk(0xB011, Str(n.instance));
  if (!n.pivot.empty()) body += Chunk(0xB013, Bytes().F32LE(n.pivot[0]).F32LE(n.pivot[1]).F32LE(n.pivot[2]));
  if (!n.position.empty()) body += Track(0xB020, n.position, 0x09);
  if (!n.rotation.empty()) body += Track(0xB021, n.rotation);
  if (!n.scale.empty()) body += Track(0xB022, n.scale);
  return Chunk(0xB002, body);
}
std::string Keyframer(const std::string& nodes) {
  return Chunk(0xB000, Chunk(0xB00A, Bytes().U16LE(5).Raw(Str("MAXSCENE")).U32LE(100)) + nodes);
}
std::string MeshMatrix(const std::vector<float>& twelve) {
  Bytes b;
  for (float v : twelve) b.F32LE(v);
  return Chunk(0x4160, b);
}

Matrix4 GlobalOf(const SceneAppearance& scene, int node) {
  const SceneNode& n = scene.nodes[static_cast<size_t>(node)];
  return n.parent < 0 ? n.local : Multiply(GlobalOf(scene, n.parent), n.local);
}

// Where each node draws the corners of its object's first triangle.
std::map<std::string, std::array<Vec3, 3>> DrawnFirstTriangles(const LookSink& sink) {
  std::map<std::string, std::array<Vec3, 3>> drawn;
  for (size_t k = 0; k < sink.scene.nodes.size(); ++k) {
    const SceneNode& n = sink.scene.nodes[k];
    for (const LookedObject& o : sink.objects) {
      if (o.index != n.object) continue;
      const Matrix4 g = GlobalOf(sink.scene, static_cast<int>(k));
      for (int c = 0; c < 3; ++c) drawn[n.name][static_cast<size_t>(c)] = TransformPoint(g, o.triangles[0][static_cast<size_t>(c)]);
    }
  }
  return drawn;
}

::testing::AssertionResult NearPoint(const Vec3& v, double x, double y, double z) {
  if (std::fabs(v.x - x) < 1e-5 && std::fabs(v.y - y) < 1e-5 && std::fabs(v.z - z) < 1e-5)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << x << ", " << y
                                       << ", " << z << ")";
}

// One triangle modelled in its own frame at (0,0,0) (1,0,0) (0,1,0), whose
// frame stands at (10,0,0): its points are stored at x = 10 and 11.
std::string BoxObject(const std::string& name = "Box") {
  return NamedObject(name, Mesh(PointArray({{10, 0, 0}, {11, 0, 0}, {10, 1, 0}}) + FaceArray({{0, 1, 2}}) +
                                MeshMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0})));
}

// The node tree of four placements of one mesh, worked out by hand:
// - Box: at its frame's origin, as stored.
// - Box.copy: under the dummy Turn (at (0,0,5), turned by a quarter about Z,
//   clockwise from above as the keys mean it: (x, y) -> (y, -x)), one unit
//   along the dummy's X and scaled twice: the frame's (0,0,0), (1,0,0),
//   (0,1,0) go to (1,0,0), (3,0,0), (1,2,0), then (0,-1,0), (0,-3,0),
//   (2,-1,0), then up by 5.
// - Box.piv: a root with its pivot at (1,0,0) and no move: one unit back.
// - Box.far: the key's spline terms skipped, placed at (0,20,0).
std::string FourPlacements() {
  const float quarter = static_cast<float>(std::numbers::pi / 2);
  return Keyframer(ObjectNode({.id = 0, .object = "Box", .position = {10, 0, 0}}) +
                   ObjectNode({.id = 7, .object = "$$$DUMMY", .instance = "Turn", .position = {0, 0, 5},
                               .rotation = {quarter, 0, 0, 1}}) +
                   ObjectNode({.id = 8, .object = "Box", .instance = "copy", .parent = 7, .position = {1, 0, 0},
                               .scale = {2, 2, 2}}) +
                   ObjectNode({.id = 9, .object = "Box", .instance = "piv", .position = {0, 0, 0}, .pivot = {1, 0, 0}}) +
                   ObjectNode({.id = 10, .object = "Box", .instance = "far", .position = {0, 20, 0}}));
}

TEST(Appearance3ds, EveryInstanceIsDrawnWhereTheFirstFrameShowsIt) {
  auto r = ReadLooks(File(BoxObject(), FourPlacements()));
  ASSERT_EQ(r->sink.objects.size(), 1u);
  // The mesh itself stays as stored.
  EXPECT_TRUE(IsAt(r->sink.objects[0].triangles[0][1], 11, 0, 0));
  const SceneAppearance& scene = r->sink.scene;
  ASSERT_EQ(scene.nodes.size(), 5u);
  EXPECT_EQ(scene.nodes[1].name, "Turn");
  EXPECT_EQ(scene.nodes[1].object, -1);
  EXPECT_EQ(scene.nodes[2].parent, 1);
  for (const SceneNode& n : scene.nodes) {
    if (n.name != "Turn") {
      EXPECT_EQ(n.object, 0) << n.name;
    }
  }
  auto drawn = DrawnFirstTriangles(r->sink);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_TRUE(NearPoint(drawn["Box"][0], 10, 0, 0));
  EXPECT_TRUE(NearPoint(drawn["Box"][1], 11, 0, 0));
  EXPECT_TRUE(NearPoint(drawn["Box"][2], 10, 1, 0));
  EXPECT_TRUE(NearPoint(drawn["Box.copy"][0], 0, -1, 5));
  EXPECT_TRUE(NearPoint(drawn["Box.copy"][1], 0, -3, 5));
  EXPECT_TRUE(NearPoint(drawn["Box.copy"][2], 2, -1, 5));
  EXPECT_TRUE(NearPoint(drawn["Box.piv"][0], -1, 0, 0));
  EXPECT_TRUE(NearPoint(drawn["Box.piv"][1], 0, 0, 0));
  EXPECT_TRUE(NearPoint(drawn["Box.far"][1], 1, 20, 0));
}

TEST(Appearance3ds, NodesTakeTheSizingAndTheUpTurnOfThePoints) {
  // With /x2 and the turn from Z up to Y up, every drawn point is the hand
  // worked one doubled and then turned: (x, y, z) -> (2x, 2z, -2y).
  auto r = ReadLooks(File(BoxObject(), FourPlacements()), {"/x2"}, UpTurn::kZUpToYUp);
  EXPECT_TRUE(IsAt(r->sink.objects[0].triangles[0][1], 22, 0, 0));
  auto drawn = DrawnFirstTriangles(r->sink);
  EXPECT_TRUE(NearPoint(drawn["Box"][2], 20, 0, -2));
  EXPECT_TRUE(NearPoint(drawn["Box.copy"][0], 0, 10, 2));
  EXPECT_TRUE(NearPoint(drawn["Box.copy"][1], 0, 10, 6));
  EXPECT_TRUE(NearPoint(drawn["Box.copy"][2], 4, 10, 2));
  EXPECT_TRUE(NearPoint(drawn["Box.far"][1], 2, 0, -40));
}

TEST(Appearance3ds, NodeTreeRules) {
  // A mirrored object (its frame's X reversed) drawn by its own node stays
  // where it is stored.
  {
    std::string mirrored = NamedObject(
        "M", Mesh(PointArray({{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}) + FaceArray({{0, 1, 2}}) +
                  MeshMatrix({-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})));
    auto r = ReadLooks(File(mirrored, Keyframer(ObjectNode({.id = 0, .object = "M", .scale = {1, 1, 1}}))));
    auto drawn = DrawnFirstTriangles(r->sink);
    EXPECT_TRUE(NearPoint(drawn["M"][1], -1, 0, 0));
    EXPECT_GT(Determinant3(r->sink.scene.nodes[0].local), 0);
  }
  // Without node ids the nodes are numbered in order, the camera's too; a
  // parent that comes later cannot be one (no cycles); an object no node
  // names gets a root node of its own; a dummy keeps its name.
  {
    std::string camera = Chunk(0xB003, Chunk(0xB010, Bytes().Raw(Str("Cam")).U16LE(0).U16LE(0).U16LE(0xFFFF)));
    std::string nodes = camera + ObjectNode({.object = "$$$DUMMY", .position = {0, 0, 1}}) +
                        ObjectNode({.object = "Box", .parent = 1, .position = {10, 0, 0}}) +
                        ObjectNode({.object = "Box", .instance = "loop", .parent = 4, .position = {10, 0, 0}}) +
                        ObjectNode({.object = "Box", .instance = "late", .parent = 3, .position = {10, 0, 0}});
    auto r = ReadLooks(File(BoxObject() + BoxObject("Lone"), Keyframer(nodes)));
    const SceneAppearance& scene = r->sink.scene;
    ASSERT_EQ(scene.nodes.size(), 5u);
    EXPECT_EQ(scene.nodes[0].name, "$$$DUMMY");
    EXPECT_EQ(scene.nodes[1].parent, 0);  // id 1: the dummy, after the camera's 0
    EXPECT_EQ(scene.nodes[2].parent, -1);
    EXPECT_EQ(scene.nodes[3].parent, 2);  // id 3: the Box.loop node before it
    EXPECT_EQ(scene.nodes[4].name, "Lone");
    EXPECT_EQ(scene.nodes[4].object, 1);
    auto drawn = DrawnFirstTriangles(r->sink);
    EXPECT_TRUE(NearPoint(drawn["Box"][0], 10, 0, 1));
    EXPECT_TRUE(NearPoint(drawn["Box.loop"][0], 10, 0, 0));
    EXPECT_TRUE(NearPoint(drawn["Box.late"][0], 20, 0, 0));
    EXPECT_TRUE(NearPoint(drawn["Lone"][0], 10, 0, 0));
  }
  // No keyframer, or one without object nodes: no nodes.
  EXPECT_TRUE(ReadLooks(File(BoxObject()))->sink.scene.nodes.empty());
  EXPECT_TRUE(ReadLooks(File(BoxObject(), Keyframer("")))->sink.scene.nodes.empty());
}

// The real files against an independent walk of their chunks.
std::vector<fs::path> Real3dsFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(ZORVEX_FIXTURES) / "realdata")) {
    std::string ext = e.path().extension().string();
    if (ext == ".3ds" || ext == ".3DS") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

nlohmann::json WalkSummary(const fs::path& file) {
  std::string command = "python3 '" + std::string(ZORVEX_SOURCE_DIR) + "/tests/formats/chunked/walk_3ds.py' --summary '" +
                        file.string() + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return nlohmann::json::parse(out, nullptr, false);
}

TEST(Appearance3ds, RealFilesKeepEveryMaterialUvSmoothingGroupAndInstance) {
  int files = 0, materials = 0, instances = 0;
  for (const fs::path& file : Real3dsFiles()) {
    SCOPED_TRACE(file.filename().string());
    nlohmann::json expected = WalkSummary(file);
    ASSERT_TRUE(expected.is_object()) << "the chunk walk failed";
    auto r = ReadLooks(e2e::ReadFile(file));
    const SceneAppearance& scene = r->sink.scene;
    int textured = 0, uvObjects = 0, smoothed = 0;
    for (const Material& m : scene.materials) textured += m.texture ? 1 : 0;
    for (const LookedObject& o : r->sink.objects) {
      uvObjects += o.look.uvs.empty() ? 0 : 1;
      smoothed += o.look.smoothingGroups.empty() ? 0 : 1;
    }
    std::map<int, int> drawings;
    for (const SceneNode& n : scene.nodes) {
      if (n.object >= 0) ++drawings[n.object];
    }
    int copies = 0;
    for (const auto& [object, count] : drawings) copies += count - 1;
    EXPECT_EQ(static_cast<int>(scene.materials.size()), expected["materials"].get<int>());
    EXPECT_EQ(textured, expected["textured"].get<int>());
    EXPECT_EQ(uvObjects, expected["uvObjects"].get<int>());
    EXPECT_EQ(smoothed, expected["smoothedObjects"].get<int>());
    EXPECT_EQ(copies, expected["instances"].get<int>());
    // Every face of every object wears a material the file defines, or none.
    for (const LookedObject& o : r->sink.objects) {
      for (int32_t m : o.look.materials) EXPECT_LT(m, static_cast<int32_t>(scene.materials.size()));
    }
    ++files;
    materials += static_cast<int>(scene.materials.size());
    instances += copies;
  }
  // The fixtures hold the kinds this test is for.
  EXPECT_GE(files, 12);
  EXPECT_GT(materials, 0);
  EXPECT_GT(instances, 0);
}

// In files whose objects' own nodes stand where their points were stored
// (their editor saved them at the first frame), every object's first node
// draws it in place: the keys' sense of turning, the pivot and the mirrored
// frames (PXLSHIP has three) all agree with the points the file holds.
TEST(Appearance3ds, RealObjectsFirstNodesDrawThemWhereTheyAreStored) {
  for (const char* name : {"asp__test1.3ds", "sr2__PXLSHIP.3DS", "o3d__cube_hierarchy.3ds", "asp__cubes_with_alpha.3DS"}) {
    SCOPED_TRACE(name);
    auto r = ReadLooks(e2e::ReadFile(fs::path(ZORVEX_FIXTURES) / "realdata" / name));
    const SceneAppearance& scene = r->sink.scene;
    std::set<int> seen;
    int checked = 0;
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
      const SceneNode& n = scene.nodes[k];
      if (n.object < 0 || !seen.insert(n.object).second) continue;
      const Matrix4 g = GlobalOf(scene, static_cast<int>(k));
      for (const LookedObject& o : r->sink.objects) {
        if (o.index != n.object) continue;
        double extent = 1;
        for (const Vec3& v : o.vertices) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        for (const Vec3& v : o.vertices) {
          const Vec3 d = TransformPoint(g, v);
          EXPECT_NEAR(d.x, v.x, 1e-4 * extent) << n.name;
          EXPECT_NEAR(d.y, v.y, 1e-4 * extent) << n.name;
          EXPECT_NEAR(d.z, v.z, 1e-4 * extent) << n.name;
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 0);
  }
}

}  // namespace
}  // namespace zorvex
