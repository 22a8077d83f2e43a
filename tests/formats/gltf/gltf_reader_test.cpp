/*
 * Checks the glTF reader on models built in memory. Bin packs binary data, Base64 and Buffer embed
 * it as a data URI, View and Model assemble the JSON around it, and ReadGltf runs ReadGltfData
 * through the look sink and returns its status, error text, objects and materials. The tests cover
 * primitive modes, node transforms, quantized, normalized and sparse accessors, materials and
 * texture coordinates, skipped points and lines, the binary GLB container, refusal of buffer files
 * outside the model's folder, and broken models that must be refused before the sink is opened.
 */
#include "formats/gltf/gltf_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "formats/look_sink.h"

namespace zorvex {
namespace {

namespace fs = std::filesystem;
using look_test::LookResult;
using look_test::LookTriangle;
using look_test::ReadLook;

// Little-endian values, as glTF buffers hold them.
class Bin {
 public:
  // Appends the raw bytes of any trivially copyable value; returning *this lets calls be chained,
  // as in the GLB header.
  template <typename T>
  Bin& Put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    s_.append(b, sizeof(T));
    return *this;
  }
  Bin& Floats(std::initializer_list<float> values) {
    for (float f : values) Put(f);
    return *this;
  }
  // Pads to the next multiple of four, as every buffer view starts there.
  size_t Align() {
    while (s_.size() % 4) s_.push_back('\0');
    // The new size is used as the offset of the next view; the sparse test relies on this for
    // sparseAt and valuesAt.
    return s_.size();
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// Standard base64 with padding. Each full three-byte group becomes four digits; one leftover byte
// becomes two digits and "==", two leftover bytes become three digits and "=". Empty input gives
// an empty string.
std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t k = 0;
  for (; k + 2 < bytes.size(); k += 3) {
    // Packs the group into 24 bits; the inner loop takes 6 bits at a time from the top, at shifts
    // 18, 12, 6 and 0.
    uint32_t n = (uint8_t(bytes[k]) << 16) | (uint8_t(bytes[k + 1]) << 8) | uint8_t(bytes[k + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kDigits[(n >> s) & 63]);
  }
  if (k + 1 == bytes.size()) {
    uint32_t n = uint8_t(bytes[k]) << 16;
    out += {kDigits[(n >> 18) & 63], kDigits[(n >> 12) & 63], '=', '='};
  } else if (k + 2 == bytes.size()) {
    uint32_t n = (uint8_t(bytes[k]) << 16) | (uint8_t(bytes[k + 1]) << 8);
    out += {kDigits[(n >> 18) & 63], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63], '='};
  }
  return out;
}

std::string Buffer(const std::string& bytes) {
  // Embeds the bytes in the JSON as a data URI, so these models need no file beside them.
  return R"({"byteLength":)" + std::to_string(bytes.size()) + R"(,"uri":"data:application/octet-stream;base64,)" +
         Base64(bytes) + "\"}";
}

std::string View(size_t offset, size_t length, int buffer = 0) {
  return R"({"buffer":)" + std::to_string(buffer) + R"(,"byteOffset":)" + std::to_string(offset) +
         R"(,"byteLength":)" + std::to_string(length) + "}";
}

// A model of the given parts; `nodes` and `meshes` are JSON arrays' contents.
std::string Model(const std::string& parts) { return R"({"asset":{"version":"2.0"},)" + parts + "}"; }

LookResult ReadGltf(const std::string& json, const std::string& path = "dir/model.gltf") {
  return ReadLook(ReadGltfData, path, json, {"/i5"});
}

::testing::AssertionResult CornersAre(const LookTriangle& t, std::array<std::array<double, 3>, 3> want,
                                      double tolerance = 0) {
  for (size_t k = 0; k < 3; ++k) {
    const Vec3& c = t.corners[k];
    if (std::fabs(c.x - want[k][0]) > tolerance || std::fabs(c.y - want[k][1]) > tolerance ||
        std::fabs(c.z - want[k][2]) > tolerance) {
      return ::testing::AssertionFailure() << "corner " << k << " is (" << c.x << ", " << c.y << ", " << c.z << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The unit square's corners, then ubyte list indices, then ushort fan indices.
std::string SquareBin() {
  // Layout: four float VEC3 positions fill bytes 0-47, six byte indices fill 48-53, Align pads to
  // 56, and four short indices fill 56-63. These are the three views declared in kSquareParts.
  Bin b;
  b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  for (uint8_t i : {0, 1, 2, 2, 1, 3}) b.Put(i);
  b.Align();
  for (uint16_t i : {0, 1, 3, 2}) b.Put(i);
  return b.str();
}

// Accessor 0 holds the four positions, accessor 1 the list indices (0,1,2) and (2,1,3), and
// accessor 2 the fan indices 0,1,3,2.
const std::string kSquareParts =
    R"("buffers":[)" + Buffer(SquareBin()) + R"(],"bufferViews":[)" + View(0, 48) + "," + View(48, 6) + "," +
    View(56, 8) + R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},)"
    R"({"bufferView":1,"componentType":5121,"count":6,"type":"SCALAR"},)"
    R"({"bufferView":2,"componentType":5123,"count":4,"type":"SCALAR"}])";

// The strip (mode 5) has no indices and uses the four positions in order; the fan (mode 6) is
// indexed through accessor 2.
TEST(GltfReader, ListsStripsAndFansIndexedOrNot) {
  const std::string json = Model(
      kSquareParts + R"(,"scene":0,"scenes":[{"nodes":[0,1,2]}],)"
                     R"("nodes":[{"mesh":0,"name":"list"},{"mesh":1,"name":"strip"},{"mesh":2,"name":"fan"}],)"
                     R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]},)"
                     R"({"primitives":[{"attributes":{"POSITION":0},"mode":5}]},)"
                     R"({"primitives":[{"attributes":{"POSITION":0},"indices":2,"mode":6}]}])");
  LookResult r = ReadGltf(json);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.sink.objects.size(), 3u);
  const auto& list = r.sink.objects[0];
  EXPECT_EQ(list.name, "list");
  ASSERT_EQ(list.triangles.size(), 2u);
  EXPECT_TRUE(CornersAre(list.triangles[0], {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}));
  EXPECT_TRUE(CornersAre(list.triangles[1], {{{0, 1, 0}, {1, 0, 0}, {1, 1, 0}}}));
  // The second triangle of a strip is turned so that both face the same way.
  const auto& strip = r.sink.objects[1];
  ASSERT_EQ(strip.triangles.size(), 2u);
  EXPECT_TRUE(CornersAre(strip.triangles[0], {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}));
  // The raw second strip triangle is vertices (1,2,3); the reader gives (1,3,2), which is (1,0,0),
  // (1,1,0), (0,1,0).
  EXPECT_TRUE(CornersAre(strip.triangles[1], {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}));
  // A fan's triangles are (i + 1, i + 2, 0).
  const auto& fan = r.sink.objects[2];
  ASSERT_EQ(fan.triangles.size(), 2u);
  // The fan indices are 0,1,3,2, so the centre is vertex 0 at the origin. For i=0 the triangle is
  // indices 1 and 3 around it; for i=1 it is 3 and 2.
  EXPECT_TRUE(CornersAre(fan.triangles[0], {{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}}}));
  EXPECT_TRUE(CornersAre(fan.triangles[1], {{{1, 1, 0}, {0, 1, 0}, {0, 0, 0}}}));
}

TEST(GltfReader, NodesPlaceTheirMeshesByTheirWorldTransform) {
  // The root moves by 10 along x; its unnamed child turns a quarter about z
  // and doubles; another node moves by a matrix; one mirrors x. Nodes outside
  // the scene are not drawn.
  const std::string json = Model(
      kSquareParts + R"(,"scene":0,"scenes":[{"nodes":[0,2,3]}],"nodes":[)"
                     R"({"name":"root","translation":[10,0,0],"children":[1]},)"
                     R"({"mesh":0,"rotation":[0,0,0.70710678118654752,0.70710678118654752],"scale":[2,2,2]},)"
                     R"({"name":"moved","mesh":0,"matrix":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,5,1]},)"
                     R"({"name":"mirror","mesh":0,"scale":[-1,1,1]},{"name":"unused","mesh":0}],)"
                     R"("meshes":[{"name":"leaf","primitives":[{"attributes":{"POSITION":0},"indices":1}]}])");
  // Worked example for the child: corner (1,0,0) is scaled to (2,0,0), turned to (0,2,0) and moved
  // to (10,2,0); corner (0,1,0) becomes (0,2,0), then (-2,0,0), then (8,0,0). The root has no
  // mesh, so it yields no object.
  LookResult r = ReadGltf(json);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.sink.objects.size(), 3u);
  // The unnamed child takes its mesh's name.
  EXPECT_EQ(r.sink.objects[0].name, "leaf");
  // Needs a small tolerance because the quaternion components are rounded, so the turned
  // coordinates are not exact.
  EXPECT_TRUE(CornersAre(r.sink.objects[0].triangles.at(0), {{{10, 0, 0}, {10, 2, 0}, {8, 0, 0}}}, 1e-12));
  EXPECT_EQ(r.sink.objects[1].name, "moved");
  // The matrix is column-major, so its last column's 5 moves the mesh along z.
  EXPECT_TRUE(CornersAre(r.sink.objects[1].triangles.at(0), {{{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}}));
  // Mirrored, the corners are taken the other way round so the front stays the front.
  EXPECT_EQ(r.sink.objects[2].name, "mirror");
  EXPECT_TRUE(CornersAre(r.sink.objects[2].triangles.at(0), {{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}}));
}

TEST(GltfReader, QuantizedNormalizedAndSparsePositions) {
  Bin b;
  // Normalized bytes, 4-byte stride: (0,0,0), (127,0,0) -> 1, (0,-128,0) -> -1.
  for (int8_t v : {0, 0, 0, 0, 127, 0, 0, 0, 0, -128, 0, 0}) b.Put(v);
  // Plain shorts.
  for (int16_t v : {0, 0, 0, 300, 0, 0, 0, 0, -2}) b.Put(v);
  // 12 bytes of normalized data plus 18 bytes of shorts end at 30, so Align returns 32. The two
  // sparse indices then end at 34 and the values start at 36.
  const size_t sparseAt = b.Align();
  for (uint8_t i : {1, 2}) b.Put(i);
  const size_t valuesAt = b.Align();
  // The replacement elements that the sparse accessor writes at indices 1 and 2.
  b.Floats({5, 0, 0, 0, 5, 0});
  const std::string json = Model(
      R"("extensionsUsed":["KHR_mesh_quantization"],"extensionsRequired":["KHR_mesh_quantization"],)"
      R"("buffers":[)" + Buffer(b.str()) + R"(],"bufferViews":[{"buffer":0,"byteLength":12,"byteStride":4},)" +
      View(12, 18) + "," + View(sparseAt, 2) + "," + View(valuesAt, 24) +
      R"(],"accessors":[{"bufferView":0,"componentType":5120,"normalized":true,"count":3,"type":"VEC3"},)"
      R"({"bufferView":1,"componentType":5122,"count":3,"type":"VEC3"},)"
      R"({"componentType":5126,"count":3,"type":"VEC3","sparse":{"count":2,)"
      R"("indices":{"bufferView":2,"componentType":5121},"values":{"bufferView":3}}}],)"
      R"("nodes":[{"name":"a","mesh":0},{"name":"b","mesh":1},{"name":"c","mesh":2}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]},{"primitives":[{"attributes":{"POSITION":1}}]},)"
      R"({"primitives":[{"attributes":{"POSITION":2}}]}])");
  // None of the primitives has indices or a mode, so each one's three vertices form one triangle.
  LookResult r = ReadGltf(json);
  ASSERT_EQ(r.status, 0) << r.err;
  // No scene: every root node is drawn.
  ASSERT_EQ(r.sink.objects.size(), 3u);
  // With normalized signed bytes, 127 maps to 1 and -128 maps to -1.
  EXPECT_TRUE(CornersAre(r.sink.objects[0].triangles.at(0), {{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}}}));
  // The shorts are not normalized, so 300 and -2 come through as they are.
  EXPECT_TRUE(CornersAre(r.sink.objects[1].triangles.at(0), {{{0, 0, 0}, {300, 0, 0}, {0, 0, -2}}}));
  // The sparse accessor has no buffer view, so its base elements are zero until the sparse values
  // overwrite elements 1 and 2.
  EXPECT_TRUE(CornersAre(r.sink.objects[2].triangles.at(0), {{{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}}));
}

TEST(GltfReader, MaterialsAndTexCoordsFillTheRecord) {
  Bin b;
  // Buffer layout: 36 + 36 bytes of positions, 24 bytes of float UVs, then 12 bytes of normalized
  // short UVs, which match the four views that follow.
  b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});  // positions of the first primitive
  b.Floats({0, 0, 1, 1, 0, 1, 0, 1, 1});  // of the second
  b.Floats({0, 0, 1, 0, 0, 0.25f});        // float UVs
  for (uint16_t v : {65535, 0, 0, 65535, 0, 0}) b.Put(v);  // normalized ushort UVs
  const std::string json = Model(
      R"("buffers":[)" + Buffer(b.str()) + R"(],"bufferViews":[)" + View(0, 36) + "," + View(36, 36) + "," +
      View(72, 24) + "," + View(96, 12) +
      R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
      R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
      R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"},)"
      R"({"bufferView":3,"componentType":5123,"normalized":true,"count":3,"type":"VEC2"}],)"
      R"("materials":[{"name":"paint","doubleSided":true,"pbrMetallicRoughness":{)"
      R"("baseColorFactor":[0.21404114,0.5,1,0.5],"baseColorTexture":{"index":0}}},{}],)"
      R"("textures":[{"source":0}],"images":[{"uri":"tex/Wood%20Grain.png"}],)"
      R"("nodes":[{"name":"box","mesh":0}],"meshes":[{"primitives":[)"
      R"({"attributes":{"POSITION":0,"TEXCOORD_0":2},"material":0},)"
      R"({"attributes":{"POSITION":1,"TEXCOORD_0":3},"material":1}]}])");
  LookResult r = ReadGltf(json);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.sink.materials.size(), 2u);
  const Material& paint = r.sink.materials[0];
  EXPECT_EQ(paint.name, "paint");
  // Linear light in the file, display colour in the record.
  EXPECT_NEAR(paint.diffuse->r, 0.5, 1e-6);
  EXPECT_NEAR(paint.diffuse->g, 0.735357, 1e-6);
  EXPECT_EQ(paint.diffuse->b, 1.0f);
  // The fourth base colour component becomes the opacity, and doubleSided becomes twoSided.
  EXPECT_EQ(paint.opacity, 0.5f);
  EXPECT_TRUE(paint.twoSided);
  ASSERT_TRUE(paint.texture.has_value());
  // The image URI is percent-decoded, so "%20" comes back as a space.
  EXPECT_EQ(paint.texture->file, "tex/Wood Grain.png");
  // A material with no name is named after its index.
  EXPECT_EQ(r.sink.materials[1].name, "material_1");
  EXPECT_FALSE(r.sink.materials[1].texture.has_value());

  ASSERT_EQ(r.sink.objects.size(), 1u);
  const auto& t = r.sink.objects[0].triangles;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].material, 0);
  EXPECT_EQ(t[1].material, 1);
  // V runs up in the record: v = 1 - v'.
  using UV = std::array<std::array<float, 2>, 3>;
  ASSERT_TRUE(t[0].uv.has_value());
  // The float UVs (0,0), (1,0) and (0,0.25) become (0,1), (1,1) and (0,0.75).
  EXPECT_EQ(*t[0].uv, (UV{{{0, 1}, {1, 1}, {0, 0.75f}}}));
  ASSERT_TRUE(t[1].uv.has_value());
  // Normalized short UVs map 65535 to 1, so (1,0), (0,1), (0,0) become (1,1), (0,0), (0,1) after
  // the flip.
  EXPECT_EQ(*t[1].uv, (UV{{{1, 1}, {0, 0}, {0, 1}}}));
}

TEST(GltfReader, PointsAndLinesAreSkippedWithOneMessageEach) {
  const std::string json = Model(kSquareParts + R"(,"nodes":[{"name":"mixed","mesh":0}],"meshes":[{"primitives":[)"
                                                R"({"attributes":{"POSITION":0},"mode":0},)"
                                                R"({"attributes":{"POSITION":0},"mode":1},)"
                                                R"({"attributes":{"POSITION":0},"mode":0},)"
                                                R"({"attributes":{"POSITION":0},"mode":3},)"
                                                R"({"attributes":{"POSITION":0},"indices":1}]}])");
  // Two point primitives (mode 0) give one "Points skipped" line. The line and line-strip
  // primitives (modes 1 and 3) together give one "Lines skipped" line. The indexed list still
  // yields its two triangles, and the status stays 0.
  LookResult r = ReadGltf(json);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Points skipped: zorvex reads surfaces\nLines skipped: zorvex reads surfaces\n");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].triangles.size(), 2u);
}

TEST(GltfReader, BinaryGlbReadsLikeItsJson) {
  // The buffer has no URI, so its 48 bytes must come from the container's binary chunk.
  const std::string json = Model(R"("buffers":[{"byteLength":48}],"bufferViews":[)" + View(0, 48) +
                                 R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"}],)"
                                 R"("nodes":[{"name":"strip","mesh":0}],)"
                                 R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":5}]}])");
  std::string paddedJson = json;
  while (paddedJson.size() % 4) paddedJson.push_back(' ');
  Bin bin;
  bin.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  Bin glb;
  // The 12-byte header holds the magic, version 2, and the total length: the header, each 8-byte
  // chunk header, the padded JSON, and the 48 binary bytes.
  glb.Put<uint32_t>(0x46546C67).Put<uint32_t>(2).Put<uint32_t>(
      static_cast<uint32_t>(12 + 8 + paddedJson.size() + 8 + bin.str().size()));
  // Each chunk header is its length followed by its type code.
  glb.Put<uint32_t>(static_cast<uint32_t>(paddedJson.size())).Put<uint32_t>(0x4E4F534A);
  std::string bytes = glb.str() + paddedJson;
  Bin binHeader;
  binHeader.Put<uint32_t>(static_cast<uint32_t>(bin.str().size())).Put<uint32_t>(0x004E4942);
  bytes += binHeader.str() + bin.str();
  LookResult r = ReadGltf(bytes, "dir/model.glb");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.sink.objects.size(), 1u);
  // Strip mode over four positions gives two triangles, the same result as reading the JSON form.
  EXPECT_EQ(r.sink.objects[0].triangles.size(), 2u);
}

class GltfFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per process id, holding outside.bin at its top and inside.bin in the model
    // subfolder one level below.
    root_ = fs::temp_directory_path() / ("zorvex-gltf-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "model");
    Bin b;
    b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    Write(root_ / "outside.bin", b.str());
    Write(root_ / "model" / "inside.bin", b.str());
  }
  void TearDown() override { fs::remove_all(root_); }
  static void Write(const fs::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, before SetUp
    // returns.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A model of one triangle whose buffer is the given URI.
  LookResult ReadWithBuffer(const std::string& uri) {
    const std::string json = Model(R"("buffers":[{"byteLength":36,"uri":")" + uri + R"("}],"bufferViews":[)" +
                                   View(0, 36) +
                                   R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
                                   R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}])");
    // The model lives in root_/model, so relative URIs resolve against that folder and "../"
    // points at outside.bin.
    return ReadGltf(json, (root_ / "model" / "m.gltf").string());
  }
  fs::path root_;
};

TEST_F(GltfFolder, BuffersAreReadOnlyFromTheModelsFolder) {
  // A plain relative name inside the model's folder is read normally.
  LookResult inside = ReadWithBuffer("inside.bin");
  ASSERT_EQ(inside.status, 0) << inside.err;
  EXPECT_EQ(inside.sink.objects.size(), 1u);

  struct Case {
    std::string uri, err;
  } cases[] = {
      {"../outside.bin", "Bad glTF File: a file outside the model's folder refused: ../outside.bin\n"},
      {"..%2Foutside.bin", "Bad glTF File: a file outside the model's folder refused: ../outside.bin\n"},
      {"missing.bin", "Bad glTF File: a file not found: missing.bin\n"},
      {"/etc/hostname", "Bad glTF File: a file not found: /etc/hostname\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    LookResult r = ReadWithBuffer(c.uri);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.sink.opened, 0);
  }
  // A link inside the folder that leads out of it is outside as well.
  fs::create_symlink(root_ / "outside.bin", root_ / "model" / "link.bin");
  LookResult linked = ReadWithBuffer("link.bin");
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(linked.err, "Bad glTF File: a file outside the model's folder refused: link.bin\n");
}

TEST(GltfReader, BrokenModelsAreRefusedBeforeAnyOutput) {
  // One triangle: positions fill bytes 0-35, and view 1 covers the six bytes of indices 0, 1, 7.
  // The trailing 0 lies past that view, and the given accessor becomes accessor 0 ahead of the
  // index accessor.
  auto oneTriangle = [](const std::string& accessor, const std::string& primitive, const std::string& extra = "") {
    Bin b;
    b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    for (uint16_t i : {0, 1, 7, 0}) b.Put(i);
    return Model(extra + R"("buffers":[)" + Buffer(b.str()) + R"(],"bufferViews":[)" + View(0, 36) + "," +
                 View(36, 6) + R"(],"accessors":[)" + accessor +
                 R"(,{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
                 R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[)" + primitive + "]}]");
  };
  const std::string good = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})";
  const std::string plain = R"({"attributes":{"POSITION":0}})";
  struct Case {
    const char* what;
    std::string json;
    std::string fault;
  } cases[] = {
      {"an accessor past its view", oneTriangle(R"({"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"})", plain),
       "mesh 0 primitive 0: accessor 0 of 4 elements runs past its buffer view"},
      {"an accessor offset past its view",
       oneTriangle(R"({"bufferView":0,"byteOffset":4,"componentType":5126,"count":3,"type":"VEC3"})", plain),
       "mesh 0 primitive 0: accessor 0 of 3 elements runs past its buffer view"},
      {"an index past the vertices", oneTriangle(good, R"({"attributes":{"POSITION":0},"indices":1})"),
       "mesh 0 primitive 0: index 7 past the 3 vertices"},
      {"a missing accessor", oneTriangle(good, R"({"attributes":{"POSITION":5}})"),
       "mesh 0 primitive 0: accessor 5 does not exist"},
      {"positions of the wrong type", oneTriangle(good, R"({"attributes":{"POSITION":1}})"),
       "mesh 0 primitive 0: accessor 1 has the wrong type"},
      {"an unknown mode", oneTriangle(good, R"({"attributes":{"POSITION":0},"mode":9})"),
       "mesh 0 primitive 0: the unknown mode 9"},
      {"a sparse index past the elements",
       oneTriangle(R"({"componentType":5126,"count":2,"type":"VEC3","sparse":{"count":1,)"
                   R"("indices":{"bufferView":1,"componentType":5123,"byteOffset":4},"values":{"bufferView":0}}})",
                   plain),
       "mesh 0 primitive 0: accessor 0 has a sparse index past its elements"},
      {"a required extension zorvex does not read",
       oneTriangle(good, plain, R"("extensionsRequired":["KHR_draco_mesh_compression"],)"),
       "it requires the extension KHR_draco_mesh_compression, which zorvex does not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookResult r = ReadGltf(c.json);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Bad glTF File: " + c.fault + "\n");
    EXPECT_EQ(r.sink.opened, 0);
  }
  // An empty input, text that is not glTF, and four bytes too short for a GLB header each fail
  // with some message.
  for (const std::string bytes : {"", "solid x", "glTF"}) {
    LookResult r = ReadGltf(bytes);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
}  // namespace zorvex
