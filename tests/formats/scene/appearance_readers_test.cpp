// What we write of a model's appearance, as the programs it is written for
// see it: POV-Ray renders each material of a mesh2 in its colour, assimp
// reads our OBJ and material library (from OBJ and 3DS sources) with the
// materials and texture coordinates it reads from the source. A reader that is not installed skips
// its test, except under CI=true, where the test fails instead.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "readers/reader_probe.h"
#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

using e2e::RunResult;
using e2e::ScratchDir;

const std::string kReaders = std::string(ZORVEX_SOURCE_DIR) + "/tests/readers";

RunResult RunIn(const std::string& command, const e2e::fs::path& dir) {
  e2e::fs::path out = dir / ".reader-out", err = dir / ".reader-err";
  std::string line = "cd '" + dir.string() + "' && timeout -k 5 120 " + command + " >'" + out.string() + "' 2>'" +
                     err.string() + "'";
  int raw = std::system(line.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = e2e::ReadFile(out);
  r.err = e2e::ReadFile(err);
  return r;
}

// "word N" lines as the reader scripts print them.
std::map<std::string, int> Counts(const std::string& text) {
  std::map<std::string, int> counts;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value;
    words >> key;
    // "colour R,G,B N": the colour is part of the key.
    if (key == "colour") {
      words >> value;
      key += " " + value;
    }
    int n = -1;
    if (words >> n) counts[key] = n;
  }
  return counts;
}

void CopyFolder(const std::string& fixture, const ScratchDir& dir) {
  e2e::fs::copy(e2e::fs::path(ZORVEX_FIXTURES) / fixture, dir.path(), e2e::fs::copy_options::recursive);
}

TEST(PovRayReadsAppearance, EachMaterialOfTheMesh2ShowsItsColour) {
  REQUIRE_READER("povray", "command -v povray");
  ScratchDir dir;
  CopyFolder("appearance/two_materials", dir);
  RunResult convert = e2e::RunZorvex("two_materials.obj /i3 /o16", dir.path());
  ASSERT_EQ(convert.status, 0) << convert.err;
  RunResult render =
      RunIn("bash '" + kReaders + "/povray_render.sh' two_materials.inc picture.png 320 240", dir.path());
  ASSERT_EQ(render.status, 0) << render.out << render.err;
  RunResult pixels = RunIn("python3 '" + kReaders + "/png_pixels.py' picture.png 1,0,0 0,1,0 1,0.9,0.7", dir.path());
  ASSERT_EQ(pixels.status, 0) << pixels.err;
  std::map<std::string, int> counts = Counts(pixels.out);
  ASSERT_EQ(counts["pixels"], 320 * 240) << pixels.out;
  // The red square in its diffuse colour, the other in the green of its
  // image, and neither in the colour the scene gives faces without one.
  EXPECT_GT(counts["colour 1,0,0"], 320 * 240 / 50) << pixels.out;
  EXPECT_GT(counts["colour 0,1,0"], 320 * 240 / 50) << pixels.out;
  EXPECT_EQ(counts["colour 1,0.9,0.7"], 0) << pixels.out;
}

struct ObjScene {
  const char* folder;
  const char* model;
  const char* inputType;
};

class AssimpReadsAppearance : public ::testing::TestWithParam<ObjScene> {};

TEST_P(AssimpReadsAppearance, OurObjHasTheSourcesMaterialsAndUvChannels) {
  REQUIRE_READER("assimp (assimp-utils)", "command -v assimp");
  ScratchDir dir;
  CopyFolder(GetParam().folder, dir);
  const std::string model = GetParam().model;
  const std::string inputType = GetParam().inputType;
  RunResult convert = e2e::RunZorvex("'" + model + "' " + inputType + " /o13", dir.path());
  ASSERT_EQ(convert.status, 0) << convert.err;
  // An OBJ input's output would replace it, so it is "$$$".
  const std::string base = inputType == "/i3" ? "$$$" : model.substr(0, model.rfind('.'));
  ASSERT_TRUE(e2e::fs::exists(dir / (base + ".mtl")));
  RunResult source = RunIn("python3 '" + kReaders + "/assimp_look.py' '" + model + "'", dir.path());
  RunResult ours = RunIn("python3 '" + kReaders + "/assimp_look.py' '" + base + ".obj'", dir.path());
  ASSERT_EQ(source.status, 0) << source.err;
  ASSERT_EQ(ours.status, 0) << ours.err;
  std::map<std::string, int> expected = Counts(source.out), seen = Counts(ours.out);
  ASSERT_TRUE(expected.count("materials") && expected.count("uv_channels")) << source.out;
  EXPECT_EQ(seen["materials"], expected["materials"]) << ours.out << source.out;
  EXPECT_EQ(seen["uv_channels"], expected["uv_channels"]) << ours.out << source.out;
  EXPECT_EQ(seen["uv_meshes"], expected["uv_meshes"]) << ours.out << source.out;
  // Every image our library names is there, relative to the library.
  std::istringstream library(e2e::ReadFile(dir / (base + ".mtl")));
  for (std::string line; std::getline(library, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("map_Kd ", 0) == 0) {
      EXPECT_TRUE(e2e::fs::exists(dir / line.substr(7))) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AssimpReadsAppearance,
                         ::testing::Values(ObjScene{"appearance/two_materials", "two_materials.obj", "/i3"},
                                           ObjScene{"appearance/scenes/spider", "spider.obj", "/i3"},
                                           ObjScene{"appearance/scenes/cube_usemtl", "cube_usemtl.obj", "/i3"},
                                           ObjScene{"scenes/cube_diffuse", "cube_with_diffuse_texture.3DS", "/i1"},
                                           ObjScene{"scenes/cube_hierarchy", "cube_hierarchy.3ds", "/i1"},
                                           ObjScene{"scenes/test1", "test1.3ds", "/i1"}),
                         [](const ::testing::TestParamInfo<ObjScene>& info) {
                           std::string name = info.param.model;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace zorvex::scene_test
