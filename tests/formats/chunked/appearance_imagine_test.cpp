// The Imagine reader's face colours: one material per distinct colour of the
// file, each triangle wearing its face's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunked_test_util.h"
#include "mesh/appearance.h"
#include "process/intake.h"

namespace zorvex {
namespace {

using namespace chunked_test;

class ColourSink : public ObjectSink {
 public:
  void UseScene(const SceneAppearance& scene) override { scene_ = &scene; }
  void OpenOutputs() override { materialsAtOpen = scene_ ? scene_->materials.size() : 0; }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry&) override {
    mesh.appearance.Complete(mesh.triangles.Count());
    materials.push_back(mesh.appearance.materials);
    return true;
  }
  void WriteMergedObject(ObjectMesh&, ObjectEntry&, const std::vector<int>&) override {}
  void CloseOutputs() override { scene = *scene_; }

  std::vector<std::vector<int32_t>> materials;
  SceneAppearance scene;
  size_t materialsAtOpen = 0;

 private:
  const SceneAppearance* scene_ = nullptr;
};

std::string Colours(const std::vector<std::array<unsigned, 3>>& rgb, unsigned count) {
  Bytes b;
  b.U16BE(count);
  for (const auto& c : rgb) b.U8(c[0]).U8(c[1]).U8(c[2]);
  return Iff("CLST", b);
}

// A square of two faces over four points.
std::string SquareDesc(const std::string& name, const std::string& colours) {
  return Iff("DESC", IffName(name) + Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) +
                         Edges({{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}}) + Faces({{0, 1, 2}, {2, 3, 4}}) + colours);
}

TEST(AppearanceImagine, EachDistinctFaceColourIsOneMaterial) {
  // Red and white in the first object; white again and a list that claims
  // more colours than it holds in the second; none in the third.
  std::string file = Tddd(SquareDesc("A", Colours({{255, 0, 0}, {255, 255, 255}}, 2)) +
                          SquareDesc("B", Colours({{255, 255, 255}}, 9)) + SquareDesc("C", ""));
  Settings s = SettingsFor({"in.obj", "/i2"});
  ColourSink sink;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ReadImagineData(reinterpret_cast<const uint8_t*>(file.data()), file.size(), s, sink), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(sink.materialsAtOpen, 2u);
  ASSERT_EQ(sink.scene.materials.size(), 2u);
  EXPECT_EQ(sink.scene.materials[0].name, "rgb_FF0000");
  EXPECT_EQ(sink.scene.materials[0].diffuse->r, 1.0f);
  EXPECT_EQ(sink.scene.materials[0].diffuse->g, 0.0f);
  EXPECT_EQ(sink.scene.materials[1].name, "rgb_FFFFFF");
  EXPECT_EQ(sink.scene.materials[1].diffuse->b, 1.0f);
  ASSERT_EQ(sink.materials.size(), 3u);
  EXPECT_EQ(sink.materials[0], (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(sink.materials[1], (std::vector<int32_t>{1, -1}));
  EXPECT_TRUE(sink.materials[2].empty());
}

}  // namespace
}  // namespace zorvex
