// The GLB writer's materials, texture coordinates, embedded images and node
// tree, from appearance filled in by hand (no reader involved).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/gltf/glb_writer.h"
#include "formats/scene/scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// One object as the driver hands it over: mesh, what its triangles wear,
// and the scene.
struct LookedObject {
  TestObject* object;
  ObjectAppearance look;
};

tinygltf::Model WriteAndLoad(std::vector<LookedObject*> objects, const SceneAppearance& scene,
                             const Settings& settings, std::string* stderrText = nullptr) {
  GlbWriter writer("model", &scene);
  std::string path = ScratchFile("out.glb");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(writer.Open(path));
  for (LookedObject* o : objects) {
    ObjectData data = o->object->Data();
    o->look.Complete(o->object->mesh.triangles.Count());
    data.appearance = &o->look;
    data.scene = &scene;
    writer.WriteObject(data, settings);
  }
  EXPECT_TRUE(writer.Close());
  std::string err = testing::internal::GetCapturedStderr();
  if (stderrText) *stderrText = err;
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, path)) << error;
  EXPECT_EQ(warning, "");
  std::filesystem::remove(path);
  return model;
}

// The look of one triangle: a material and optionally corner UVs.
TriangleLook Look(int material, std::array<float, 6> uv = {}, bool hasUv = false) {
  TriangleLook look;
  look.material = material;
  look.uv = uv;
  look.hasUv = hasUv;
  return look;
}

// Records the looks in triangle order (one per triangle of the object).
void RecordAll(LookedObject& o, const std::vector<TriangleLook>& looks) {
  const TriangleTable& triangles = o.object->mesh.triangles;
  ASSERT_EQ(static_cast<size_t>(triangles.Count()), looks.size());
  for (int t = 0; t < triangles.Count(); ++t) o.look.Record(t, triangles.Vertices(t), looks[static_cast<size_t>(t)]);
}

template <typename T>
std::vector<T> Items(const tinygltf::Model& model, int accessorIndex, int width) {
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(accessorIndex)];
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
  std::vector<T> items(accessor.count * static_cast<size_t>(width));
  std::memcpy(items.data(), model.buffers[0].data.data() + view.byteOffset + accessor.byteOffset,
              items.size() * sizeof(T));
  return items;
}

std::vector<uint32_t> Indices(const tinygltf::Model& model, int accessorIndex) {
  if (model.accessors[static_cast<size_t>(accessorIndex)].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
    std::vector<uint16_t> narrow = Items<uint16_t>(model, accessorIndex, 1);
    return {narrow.begin(), narrow.end()};
  }
  return Items<uint32_t>(model, accessorIndex, 1);
}

size_t VertexCount(const tinygltf::Model& model, const tinygltf::Primitive& primitive) {
  return model.accessors[static_cast<size_t>(primitive.attributes.at("POSITION"))].count;
}

// Two triangles in the plane z = 0 sharing the edge (1,0,0)-(0,1,0), and a
// third far away.
const std::vector<Triangle> kQuadAndOne = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                           {Vec3{1, 0, 0}, Vec3{1, 1, 0}, Vec3{0, 1, 0}},
                                           {Vec3{5, 0, 0}, Vec3{6, 0, 0}, Vec3{5, 1, 0}}};

Material Coloured(const std::string& name, Colour diffuse) {
  Material m;
  m.name = name;
  m.diffuse = diffuse;
  return m;
}

TEST(GlbAppearance, OneMaterialPerSourceMaterialUsedAndOnePrimitiveEach) {
  Settings s = Defaults();
  SceneAppearance scene;
  Material red = Coloured("red", {1, 0, 0});
  red.opacity = 0.5f;
  red.twoSided = true;
  red.shininess = 0.25f;
  scene.materials = {red, Coloured("unused", {0, 1, 0}), Coloured("half", {0.5f, 0.2f, 0.04f})};
  TestObject mesh("parts", kQuadAndOne, s);
  LookedObject o{&mesh, {}};
  RecordAll(o, {Look(2), Look(-1), Look(2)});
  TestObject bare("bare", {kUnitTriangle}, s);
  LookedObject plain{&bare, {}};
  tinygltf::Model model = WriteAndLoad({&o, &plain}, scene, s);

  // "half", the plain material for the triangle without one; "red" and
  // "unused" are worn by no triangle.
  ASSERT_EQ(model.materials.size(), 2u);
  const tinygltf::Material& half = model.materials[0];
  EXPECT_EQ(half.name, "half");
  // sRGB to linear, worked out by hand: 0.5 -> ((0.5+0.055)/1.055)^2.4,
  // 0.2 -> ((0.2+0.055)/1.055)^2.4, 0.04 -> 0.04/12.92.
  const std::vector<double> linear = {0.21404114, 0.03310477, 0.00309598, 1};
  ASSERT_EQ(half.pbrMetallicRoughness.baseColorFactor.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(half.pbrMetallicRoughness.baseColorFactor[i], linear[i], 1e-6) << i;
  EXPECT_EQ(half.pbrMetallicRoughness.metallicFactor, 0);
  EXPECT_EQ(half.pbrMetallicRoughness.roughnessFactor, 1);
  EXPECT_EQ(half.alphaMode, "OPAQUE");
  EXPECT_FALSE(half.doubleSided);
  const tinygltf::Material& grey = model.materials[1];
  EXPECT_EQ(grey.pbrMetallicRoughness.metallicFactor, 0);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(grey.pbrMetallicRoughness.baseColorFactor[i], 0.60382734, 1e-6);

  ASSERT_EQ(model.meshes.size(), 2u);
  const std::vector<tinygltf::Primitive>& primitives = model.meshes[0].primitives;
  ASSERT_EQ(primitives.size(), 2u);
  EXPECT_EQ(primitives[0].material, 0);
  EXPECT_EQ(primitives[1].material, 1);
  // Triangles 0 and 2 share no vertex: six; triangle 1 alone: three.
  EXPECT_EQ(Indices(model, primitives[0].indices).size(), 6u);
  EXPECT_EQ(VertexCount(model, primitives[0]), 6u);
  EXPECT_EQ(VertexCount(model, primitives[1]), 3u);
  EXPECT_EQ(primitives[0].attributes.count("TEXCOORD_0"), 0u);
  // The object without appearance wears the same plain material.
  ASSERT_EQ(model.meshes[1].primitives.size(), 1u);
  EXPECT_EQ(model.meshes[1].primitives[0].material, 1);
}

TEST(GlbAppearance, MaterialPropertiesFollowTheSource) {
  Settings s = Defaults();
  SceneAppearance scene;
  Material red = Coloured("red", {1, 0, 0});
  red.opacity = 0.5f;
  red.twoSided = true;
  red.shininess = 0.25f;
  Material colourless;
  colourless.name = "no colour \xE9";
  scene.materials = {red, colourless};
  TestObject mesh("parts", kQuadAndOne, s);
  LookedObject o{&mesh, {}};
  RecordAll(o, {Look(0), Look(1), Look(0)});
  tinygltf::Model model = WriteAndLoad({&o}, scene, s);
  ASSERT_EQ(model.materials.size(), 2u);
  const tinygltf::Material& m = model.materials[0];
  EXPECT_EQ(m.pbrMetallicRoughness.baseColorFactor, (std::vector<double>{1, 0, 0, 0.5}));
  EXPECT_EQ(m.alphaMode, "BLEND");
  EXPECT_TRUE(m.doubleSided);
  EXPECT_EQ(m.pbrMetallicRoughness.roughnessFactor, 0.75);
  EXPECT_EQ(m.pbrMetallicRoughness.metallicFactor, 0);
  // Without a diffuse colour: the plain grey; names stay ASCII for JSON.
  EXPECT_EQ(model.materials[1].name, "no colour _");
  EXPECT_NEAR(model.materials[1].pbrMetallicRoughness.baseColorFactor[0], 0.60382734, 1e-6);
}

TEST(GlbAppearance, VerticesSplitOnlyWhereUvsDifferAndVIsTurnedOver) {
  Settings s = Defaults();
  SceneAppearance scene;
  scene.materials = {Coloured("m", {1, 1, 1})};
  struct Case {
    std::array<float, 6> second;  // UVs of triangle 1's corners (1,0,0), (1,1,0), (0,1,0)
    size_t vertices;
  } cases[] = {
      // The shared corners agree: the quad keeps four vertices.
      {{1, 0, 1, 1, 0, 1}, 4},
      // Corner (0,1,0) has another UV on the second triangle: one split.
      {{1, 0, 1, 1, 0.5f, 1}, 5},
  };
  for (const Case& c : cases) {
    TestObject mesh("quad", {kQuadAndOne[0], kQuadAndOne[1]}, s);
    LookedObject o{&mesh, {}};
    RecordAll(o, {Look(0, {0, 0, 1, 0, 0, 1}, true), Look(0, c.second, true)});
    tinygltf::Model model = WriteAndLoad({&o}, scene, s);
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    EXPECT_EQ(VertexCount(model, primitive), c.vertices);
    ASSERT_EQ(primitive.attributes.count("TEXCOORD_0"), 1u);
    std::vector<float> uv = Items<float>(model, primitive.attributes.at("TEXCOORD_0"), 2);
    std::vector<float> position = Items<float>(model, primitive.attributes.at("POSITION"), 3);
    std::vector<uint32_t> indices = Indices(model, primitive.indices);
    // Every corner: glTF's (u, 1 - v) of the UV given with it.
    const float given[6][2] = {{0, 0}, {1, 0}, {0, 1}, {c.second[0], c.second[1]}, {c.second[2], c.second[3]},
                               {c.second[4], c.second[5]}};
    for (size_t k = 0; k < 6; ++k) {
      const Vec3& p = kQuadAndOne[k / 3][k % 3];
      uint32_t v = indices[k];
      EXPECT_EQ(position[3 * v], p.x);
      EXPECT_EQ(position[3 * v + 1], p.y);
      EXPECT_EQ(uv[2 * v], given[k][0]) << k;
      EXPECT_EQ(uv[2 * v + 1], 1 - given[k][1]) << k;
    }
  }
}

TEST(GlbAppearance, TextureScaleAndOffsetApplyBeforeVIsTurnedOver) {
  Settings s = Defaults();
  SceneAppearance scene;
  Material m = Coloured("m", {1, 1, 1});
  // No image is found for it, but its coordinates are still the map's.
  m.texture = TextureMap{"missing.png", 2, 4, 0.5f, 0.25f};
  scene.materials = {m};
  TestObject mesh("one", {kUnitTriangle}, s);
  LookedObject o{&mesh, {}};
  RecordAll(o, {Look(0, {0, 0, 1, 0, 0, 1}, true)});
  std::string err;
  tinygltf::Model model = WriteAndLoad({&o}, scene, s, &err);
  const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
  std::vector<float> uv = Items<float>(model, primitive.attributes.at("TEXCOORD_0"), 2);
  std::vector<uint32_t> indices = Indices(model, primitive.indices);
  // u' = 2u + 0.5, v' = 4v + 0.25, stored as (u', 1 - v').
  const float expected[3][2] = {{0.5f, 0.75f}, {2.5f, 0.75f}, {0.5f, -3.25f}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(uv[2 * indices[k]], expected[k][0]) << k;
    EXPECT_EQ(uv[2 * indices[k] + 1], expected[k][1]) << k;
  }
}

// The bytes of a 2x1 24-bit BMP: a red pixel and a blue one.
std::string TinyBmp() {
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  b += "BM";
  u32(54 + 8);
  u32(0);
  u32(54);
  u32(40);
  u32(2);
  u32(1);
  u16(1);
  u16(24);
  u32(0);
  u32(8);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  // Rows are stored blue, green, red and padded to 4 bytes.
  b += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);
  return b;
}

std::string TinyPng() {
  const unsigned char pixels[] = {0, 255, 0, 255, 255, 255};
  std::string bytes;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
      },
      &bytes, 2, 1, 3, pixels, 6);
  return bytes;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(GlbAppearance, ImagesAreEmbeddedOncePerFileAndMissingOnesWarnedOnce) {
  Settings s = Defaults();
  const std::filesystem::path folder = ScratchFile("model");
  std::filesystem::remove_all(folder);
  Write(folder / "maps" / "leaf.png", TinyPng());
  Write(folder / "bark.bmp", TinyBmp());
  Write(folder / "broken.jpg", "\xFF\xD8\xFFnot really a jpeg");
  SceneAppearance scene;
  scene.modelFolder = folder.string();
  auto textured = [](const std::string& name, const std::string& file) {
    Material m = Coloured(name, {0.5f, 0.5f, 0.5f});
    m.texture = TextureMap{file};
    return m;
  };
  // Names as a DOS author wrote them: any letter case, backslashes.
  scene.materials = {textured("leaf", "MAPS\\LEAF.PNG"), textured("leaf again", "maps/leaf.png"),
                     textured("bark", "C:\\3DS\\BARK.BMP"), textured("gone", "GONE.GIF"),
                     textured("gone again", "gone.gif"), textured("broken", "broken.jpg")};
  // Six triangles, one per material, plus a second that wears "gone".
  std::vector<Triangle> triangles;
  for (int i = 0; i < 7; ++i) {
    const double x = 2.0 * i;
    triangles.push_back({Vec3{x, 0, 0}, Vec3{x + 1, 0, 0}, Vec3{x, 1, 0}});
  }
  TestObject mesh("textured", triangles, s);
  LookedObject o{&mesh, {}};
  const std::array<float, 6> uv = {0, 0, 1, 0, 0, 1};
  RecordAll(o, {Look(0, uv, true), Look(1, uv, true), Look(2, uv, true), Look(3, uv, true), Look(4, uv, true),
                Look(5, uv, true), Look(3, uv, true)});
  std::string err;
  tinygltf::Model model = WriteAndLoad({&o}, scene, s, &err);
  std::filesystem::remove_all(folder);

  ASSERT_EQ(model.images.size(), 2u);
  ASSERT_EQ(model.textures.size(), 2u);
  EXPECT_EQ(model.images[0].mimeType, "image/png");
  EXPECT_EQ(model.images[1].mimeType, "image/png");
  // The PNG travels byte for byte; the BMP is decoded and written as PNG.
  const tinygltf::BufferView& leaf = model.bufferViews[static_cast<size_t>(model.images[0].bufferView)];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.buffers[0].data.data() + leaf.byteOffset), leaf.byteLength),
            TinyPng());
  const tinygltf::Image& bark = model.images[1];
  EXPECT_EQ(bark.width, 2);
  EXPECT_EQ(bark.height, 1);
  ASSERT_EQ(bark.image.size(), 8u);  // tinygltf decodes to RGBA
  EXPECT_EQ(std::vector<unsigned char>(bark.image.begin(), bark.image.end()),
            (std::vector<unsigned char>{255, 0, 0, 255, 0, 0, 255, 255}));

  ASSERT_EQ(model.materials.size(), 6u);
  const int expectedTexture[6] = {0, 0, 1, -1, -1, -1};
  for (size_t i = 0; i < 6; ++i) {
    const tinygltf::PbrMetallicRoughness& pbr = model.materials[i].pbrMetallicRoughness;
    EXPECT_EQ(pbr.baseColorTexture.index, expectedTexture[i]) << i;
    // With its image the material is the image; without, its own colour.
    const double channel = expectedTexture[i] >= 0 ? 1.0 : SrgbToLinear(0.5f);
    EXPECT_NEAR(pbr.baseColorFactor[0], channel, 1e-6) << i;
  }
  // One line per file that cannot be used, naming it.
  auto occurrences = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(occurrences("GONE.GIF"), 1u) << err;
  EXPECT_EQ(occurrences("gone.gif"), 1u) << err;
  EXPECT_EQ(occurrences("broken.jpg"), 1u) << err;
  EXPECT_EQ(occurrences("\n"), 3u) << err;
}

TEST(GlbAppearance, NodeTreeKeepsNamesMatricesAndSharedMeshes) {
  Settings s = Defaults();
  SceneAppearance scene;
  TestObject box("box", {kUnitTriangle}, s), lonely("lonely", {kQuadAndOne[2]}, s);
  box.entry.index = 0;
  lonely.entry.index = 1;
  LookedObject a{&box, {}}, b{&lonely, {}};
  Matrix4 moved;
  Matrix4Identity(moved);
  moved.m[3] = 10;  // x + 10
  moved.m[7] = 20;  // y + 20
  moved.m[0] = 2;   // x scaled by 2
  Matrix4 identity;
  Matrix4Identity(identity);
  scene.nodes = {SceneNode{"group", -1, -1, identity}, SceneNode{"box.1", 0, 0, identity},
                 SceneNode{"box.2", 0, 0, moved}, SceneNode{"loop", 3, -1, identity}};
  tinygltf::Model model = WriteAndLoad({&a, &b}, scene, s);
  ASSERT_EQ(model.meshes.size(), 2u);
  ASSERT_EQ(model.nodes.size(), 5u);
  EXPECT_EQ(model.nodes[0].name, "group");
  EXPECT_EQ(model.nodes[0].mesh, -1);
  EXPECT_EQ(model.nodes[0].children, (std::vector<int>{1, 2}));
  EXPECT_EQ(model.nodes[1].mesh, 0);
  EXPECT_EQ(model.nodes[2].mesh, 0);
  EXPECT_TRUE(model.nodes[1].matrix.empty());
  // Column-major: the translation is in elements 12 to 14.
  EXPECT_EQ(model.nodes[2].matrix,
            (std::vector<double>{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}));
  // A node that is its own parent stands at the root instead of in a loop.
  EXPECT_EQ(model.nodes[3].name, "loop");
  // The object no node draws keeps a node of its own at the root.
  EXPECT_EQ(model.nodes[4].name, "lonely");
  EXPECT_EQ(model.nodes[4].mesh, 1);
  EXPECT_EQ(model.scenes[0].nodes, (std::vector<int>{0, 3, 4}));
}

TEST(GlbAppearance, SmoothingGroupsDecideWhichCornersShareANormal) {
  // A 90-degree crease: the default angle of 70 keeps it sharp.
  const std::vector<Triangle> crease = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                        {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}};
  struct Case {
    uint32_t groups[2];
    bool angleGiven;
    size_t vertices;
  } cases[] = {
      {{1, 1}, false, 4},      // one group: smooth across the crease
      {{1 | 4, 4}, false, 4},  // a shared bit is enough
      {{1, 2}, false, 6},      // no shared bit: sharp
      {{0, 0}, false, 6},      // group 0 is flat
      {{1, 1}, true, 6},       // /s given: the angle decides again
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.smoothAngleGiven = c.angleGiven;
    TestObject mesh("crease", crease, s);
    LookedObject o{&mesh, {}};
    for (int t = 0; t < 2; ++t) {
      TriangleLook look;
      look.hasGroups = true;
      look.smoothingGroups = c.groups[t];
      o.look.Record(t, mesh.mesh.triangles.Vertices(t), look);
    }
    tinygltf::Model model = WriteAndLoad({&o}, SceneAppearance{}, s);
    EXPECT_EQ(VertexCount(model, model.meshes[0].primitives[0]), c.vertices) << c.groups[0] << " " << c.groups[1];
  }
}

}  // namespace
}  // namespace zorvex::scene_test
