/*
 * Checks the GLB writer by writing test objects to bytes, loading them back with tinygltf's binary
 * loader and reading the resulting model. WriteAndLoad does the round trip, Element and Index read
 * raw values from accessors by computing byte offsets by hand, and CornersOf uses them to expand
 * an indexed triangle primitive into one position and normal per corner. The tests cover vertex
 * splitting by smoothing angle, one node per object, a file with no objects, and the switch from
 * 16-bit to 32-bit indices.
 */
#include "formats/gltf/glb_writer.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

#include "formats/scene/scene_test_util.h"

namespace zorvex::scene_test {
namespace {

// The file written and read back by tinygltf's own loader.
tinygltf::Model WriteAndLoad(std::vector<TestObject*> objects, const Settings& settings) {
  GlbWriter writer("model");
  std::string bytes = WriteBytes(writer, std::move(objects), settings);
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // A failed load only marks the test failed and returns whatever model was filled, so later
  // checks may fail as well; any loader warning also counts as a failure.
  EXPECT_TRUE(loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<unsigned>(bytes.size())))
      << err;
  EXPECT_EQ(warn, "");
  return model;
}

// Reads one component of one element from the buffer bytes using the view and accessor offsets
// alone, with no byteStride, so it expects tightly packed data; only VEC3 and single-component
// widths are handled.
template <typename T>
T Element(const tinygltf::Model& model, int accessorIndex, size_t item, int component) {
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(accessorIndex)];
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
  const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
  size_t width = accessor.type == TINYGLTF_TYPE_VEC3 ? 3 : 1;
  // For a float VEC3 with item 2 and component 1, the read starts (2*3+1)*4 = 28 bytes past the
  // view's and accessor's offsets.
  size_t at = view.byteOffset + accessor.byteOffset + (item * width + static_cast<size_t>(component)) * sizeof(T);
  // Checks that the read stays inside the buffer view before the bytes are copied.
  EXPECT_LE(at + sizeof(T), view.byteOffset + view.byteLength);
  T value;
  std::memcpy(&value, buffer.data.data() + at, sizeof(T));
  return value;
}

// Reads one index of either width; any component type other than unsigned short is read as 32-bit.
uint32_t Index(const tinygltf::Model& model, int accessorIndex, size_t item) {
  int type = model.accessors[static_cast<size_t>(accessorIndex)].componentType;
  if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) return Element<uint16_t>(model, accessorIndex, item, 0);
  return Element<uint32_t>(model, accessorIndex, item, 0);
}

struct Corner {
  Vec3 position, normal;
};

// The corners of the mesh's triangles in index order.
std::vector<Corner> CornersOf(const tinygltf::Model& model, const tinygltf::Mesh& mesh) {
  EXPECT_EQ(mesh.primitives.size(), 1u);
  const tinygltf::Primitive& primitive = mesh.primitives[0];
  EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
  int position = primitive.attributes.at("POSITION"), normal = primitive.attributes.at("NORMAL");
  std::vector<Corner> corners;
  // Each index is looked up in both the position and the normal accessor, so the result holds one
  // corner per index and three per triangle.
  for (size_t i = 0; i < model.accessors[static_cast<size_t>(primitive.indices)].count; ++i) {
    uint32_t v = Index(model, primitive.indices, i);
    auto read = [&](int accessor) {
      return Vec3{Element<float>(model, accessor, v, 0), Element<float>(model, accessor, v, 1),
                  Element<float>(model, accessor, v, 2)};
    };
    corners.push_back({read(position), read(normal)});
  }
  return corners;
}

void ExpectNear(const Vec3& a, const Vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-6) << what;
  EXPECT_NEAR(a.y, b.y, 1e-6) << what;
  EXPECT_NEAR(a.z, b.z, 1e-6) << what;
}

// Two triangles sharing the edge from (0,0,0) to (1,0,0): the first lies in z=0 with face normal
// (0,0,1), the second in y=0 with normal (0,1,0), so the crease between them is 90 degrees.
const std::vector<Triangle> kCrease = {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                                       {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}};

TEST(GlbWriter, VerticesSplitOnlyWhereTheirCornersGetDifferentNormals) {
  // Each component of the unit vector (0,1,1)/|(0,1,1)|, which is the averaged normal of the two
  // faces.
  const double h = std::sqrt(0.5);
  struct Case {
    double angle;
    size_t vertices;
    Vec3 normals[6];
  } cases[] = {
      // At the crease each face keeps its normal: the two shared vertices split.
      {70, 6, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
      // Smoothed across it, the shared vertices carry one normal each.
      {100, 4, {{0, h, h}, {0, h, h}, {0, 0, 1}, {0, h, h}, {0, h, h}, {0, 1, 0}}},
      {0, 6, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
  };
  // An angle of 70 is below the 90-degree crease and 100 is above it; an angle of 0 gives the same
  // split result as 70.
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.smoothAngle.value = c.angle;
    TestObject crease("crease", kCrease, s);
    tinygltf::Model model = WriteAndLoad({&crease}, s);
    ASSERT_EQ(model.meshes.size(), 1u);
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    const tinygltf::Accessor& position = model.accessors[static_cast<size_t>(primitive.attributes.at("POSITION"))];
    // Split, each triangle keeps three vertices (6); smoothed, the two shared positions merge, so
    // 3 + 3 - 2 = 4.
    EXPECT_EQ(position.count, c.vertices) << c.angle;
    EXPECT_EQ(position.minValues, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(position.maxValues, (std::vector<double>{1, 1, 1}));
    std::vector<Corner> corners = CornersOf(model, model.meshes[0]);
    ASSERT_EQ(corners.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
      const std::string what = "angle " + std::to_string(c.angle) + " corner " + std::to_string(k);
      // k / 3 picks the triangle and k % 3 picks its corner, so the corners must come back in the
      // order of the input triangles.
      ExpectNear(corners[k].position, kCrease[k / 3][k % 3], what);
      ExpectNear(corners[k].normal, c.normals[k], what);
    }
  }
}

// The space in "no triangles" comes back as an underscore. The empty object still gets a node but
// no mesh, so mesh numbers skip it and the second "part" gets mesh 1.
TEST(GlbWriter, OneNamedMeshAndNodePerObjectInTheScene) {
  Settings s = Defaults();
  TestObject first("part", kCrease, s), empty("no triangles", {}, s), second("part", {kUnitTriangle}, s);
  tinygltf::Model model = WriteAndLoad({&first, &empty, &second}, s);
  ASSERT_EQ(model.nodes.size(), 3u);
  EXPECT_EQ(model.nodes[0].name, "part");
  EXPECT_EQ(model.nodes[1].name, "no_triangles");
  EXPECT_EQ(model.nodes[2].name, "part");
  // A name that two objects share stays on both, each with its own mesh.
  EXPECT_EQ(model.nodes[0].mesh, 0);
  // -1 is tinygltf's value for a node that has no mesh.
  EXPECT_EQ(model.nodes[1].mesh, -1);
  EXPECT_EQ(model.nodes[2].mesh, 1);
  ASSERT_EQ(model.meshes.size(), 2u);
  EXPECT_EQ(model.meshes[0].name, "part");
  // Mesh 1 is the single unit triangle, so it expands to three corners.
  EXPECT_EQ(CornersOf(model, model.meshes[1]).size(), 3u);
  ASSERT_EQ(model.scenes.size(), 1u);
  EXPECT_EQ(model.defaultScene, 0);
  // Every node is a root of the one scene, in the order the objects were passed.
  EXPECT_EQ(model.scenes[0].nodes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(model.buffers.size(), 1u);
  EXPECT_EQ(model.asset.version, "2.0");
}

TEST(GlbWriter, FileWithoutObjectsHoldsAnEmptySceneAndNoBuffer) {
  tinygltf::Model model = WriteAndLoad({}, Defaults());
  EXPECT_TRUE(model.nodes.empty());
  EXPECT_TRUE(model.meshes.empty());
  EXPECT_TRUE(model.buffers.empty());
  ASSERT_EQ(model.scenes.size(), 1u);
  // The scene takes its name from the name given to the writer in WriteAndLoad.
  EXPECT_EQ(model.scenes[0].name, "model");
  EXPECT_TRUE(model.scenes[0].nodes.empty());
  EXPECT_EQ(model.defaultScene, 0);
}

// A flat strip of triangles sharing their edges: vertices + 2 = triangles,
// every corner normal the same, so no vertex splits.
std::vector<Triangle> Strip(int vertexCount) {
  std::vector<Triangle> strip;
  // point(i) zigzags between y=0 for even i and y=1 for odd i, moving one step along x every two
  // points: 0→(0,0), 1→(0,1), 2→(1,0), 3→(1,1).
  auto point = [](int i) { return Vec3{static_cast<double>(i / 2), static_cast<double>(i % 2), 0}; };
  for (int k = 0; k + 2 < vertexCount; ++k) {
    // Odd triangles swap their last two points so that every triangle winds the same way. With
    // vertexCount 4 this gives (p0,p1,p2) and (p1,p3,p2), which is vertexCount - 2 triangles.
    if (k % 2 == 0) strip.push_back({point(k), point(k + 1), point(k + 2)});
    else strip.push_back({point(k), point(k + 2), point(k + 1)});
  }
  return strip;
}

// The cases sit on either side of the boundary: 65535 vertices have a highest index of 65534 and
// stay 16-bit, while 65536 vertices reach index 65535 and the indices switch to 32-bit.
TEST(GlbWriter, IndicesAre16BitWhileEveryVertexNumberFitsBelow65535) {
  struct Case {
    int vertices;
    int componentType;
  } cases[] = {{65535, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, {65536, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
               {70000, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT}};
  for (const Case& c : cases) {
    Settings s = Defaults();
    TestObject strip("strip", Strip(c.vertices), s);
    // Confirms that the shared strip points are merged into one vertex each, so the vertex count
    // equals the requested count before anything is written.
    ASSERT_EQ(strip.mesh.vertices.Count(), c.vertices);
    tinygltf::Model model = WriteAndLoad({&strip}, s);
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    EXPECT_EQ(model.accessors[static_cast<size_t>(primitive.attributes.at("POSITION"))].count,
              static_cast<size_t>(c.vertices));
    const tinygltf::Accessor& indices = model.accessors[static_cast<size_t>(primitive.indices)];
    EXPECT_EQ(indices.componentType, c.componentType) << c.vertices;
    // vertices - 2 triangles with three indices each; for 65535 vertices that is 65533 * 3.
    ASSERT_EQ(indices.count, static_cast<size_t>(c.vertices - 2) * 3);
    // The last triangle reaches the last vertex.
    uint32_t last = 0;
    // The highest of the last three indices must be the last vertex, which shows that the top of
    // the index range survives the chosen width.
    for (size_t i = indices.count - 3; i < indices.count; ++i) last = std::max(last, Index(model, primitive.indices, i));
    EXPECT_EQ(last, static_cast<uint32_t>(c.vertices - 1));
  }
}

}  // namespace
}  // namespace zorvex::scene_test
