// The real binary reading and writing 3DS and Imagine files: hand-built
// fixtures compared byte for byte, round trips through RAW, real files of
// other programs, and other programs reading ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>

#include "chunked_test_util.h"
#include "e2e/e2e_util.h"
#include "e2e/raw_triangles.h"

namespace zorvex::e2e {
namespace {

using chunked_test::WithoutProgress;

using ChunkedE2e = E2eTest;

TEST_F(ChunkedE2e, ThreeDsSceneToRaw) {
  Input("chunked/scene.3ds", "scene.3ds");
  RunResult r = Run("scene.3ds /i1 /o0 /x0.5");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(WithoutProgress(r.err),
            "Working on: Box_1\nRemoving degenerate tri 2\nRemoving invalid tri 3\nWorking on: Light01\n"
            "Working on: N12\n");
  EXPECT_EQ(Output("scene.raw"), Fixture("chunked/scene_x05.raw"));
}

TEST_F(ChunkedE2e, ImagineObjectToRaw) {
  Input("chunked/scene.obj", "scene.obj");
  RunResult r = Run("scene /i2 /o0");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(WithoutProgress(r.err), "Working on: MAIN_AXIS\nWorking on: two_sides\nRemoving degenerate tri 2\n");
  EXPECT_EQ(Output("scene.raw"), Fixture("chunked/scene_obj.raw"));
}

TEST_F(ChunkedE2e, RawToThreeDsAndImagineByteForByte) {
  Input("chunked/pair.raw", "pair.raw");
  EXPECT_EQ(Run("pair /o7").status, 0);
  EXPECT_EQ(Output("pair.3ds"), Fixture("chunked/pair.3ds"));
  EXPECT_EQ(Run("pair /o10").status, 0);
  EXPECT_EQ(Output("pair.obj"), Fixture("chunked/pair.obj"));
  // 3DS in, 3DS out: the output goes beside as $$$.3ds and is the same file.
  EXPECT_EQ(Run("pair.3ds /i1 /o7").status, 0);
  EXPECT_EQ(Output("$$$.3ds"), Fixture("chunked/pair.3ds"));
  EXPECT_EQ(Output("pair.3ds"), Fixture("chunked/pair.3ds"));
}

TEST_F(ChunkedE2e, FilesOfAnotherKindEndWithStatusOne) {
  WriteFile(dir_ / "text.3ds", "not a model\n");
  RunResult r = Run("text.3ds /i1 /o7");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No .3DS File\n");
  WriteFile(dir_ / "text.obj", "not a model\n");
  r = Run("text.obj /i2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No .OBJ File\n");
  EXPECT_NE(Run("missing.3ds /i1").out.find("File not found\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "$$$.3ds"));
  EXPECT_FALSE(fs::exists(dir_ / "text.inc"));
}

class RoundTrip : public ChunkedE2e, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, RawThroughThreeDsKeepsEveryTriangle) {
  Input(std::string("realdata/") + GetParam(), "model.raw");
  ASSERT_EQ(Run("model /o0").status, 0);
  const auto before = ParseRaw(Output("$$$.raw"));
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(Run("model /o7").status, 0);
  ASSERT_EQ(Run("model.3ds /i1 /o0").status, 0);
  // Single precision; names keep ten characters.
  ExpectSameTriangles(before, ParseRaw(Output("model.raw")), 2e-6, 10, false);
}

TEST_P(RoundTrip, RawThroughImagineKeepsEveryTriangle) {
  // Six decimals are finer than 1/65536: points 1e-6 apart would become one
  // point and their slivers one triangle, so the model is enlarged first.
  Input(std::string("realdata/") + GetParam(), "model.raw");
  ASSERT_EQ(Run("model /o0 /x100").status, 0);
  const auto before = ParseRaw(Output("$$$.raw"));
  ASSERT_EQ(Run("model /o10 /x100").status, 0);
  fs::rename(dir_ / "model.raw", dir_ / "source.raw");
  ASSERT_EQ(Run("model.obj /i2 /o0").status, 0);
  // 1/65536 steps; names keep seventeen characters; the winding follows the first edge.
  ExpectSameTriangles(before, ParseRaw(Output("model.raw")), 1.0 / 65536 + 2e-6, 17, true);
}

INSTANTIATE_TEST_SUITE_P(RealModels, RoundTrip, ::testing::Values("qdr__qb.raw", "asp__Wuson.raw"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(5, n.find('.') - 5);
                         });

std::vector<std::string> RealThreeDsFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(ZORVEX_FIXTURES) / "realdata")) {
    std::string ext = entry.path().extension().string();
    if (ext == ".3ds" || ext == ".3DS") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ChunkedE2e, RealThreeDsFilesConvertToEveryOutputType) {
  const auto files = RealThreeDsFiles();
  ASSERT_GE(files.size(), 11u);
  for (const std::string& name : files) {
    const bool notThreeDs = name == "asp__empty.3ds" || name == "o3d__wrong.3ds";
    for (int type = 0; type <= 12; ++type) {
      ScratchDir dir;
      WriteFile(dir / name, Fixture("realdata/" + name));
      RunResult r = RunZorvex("'" + name + "' /i1 /v /u /o" + std::to_string(type), dir.path());
      SCOPED_TRACE(name + " /o" + std::to_string(type));
      EXPECT_EQ(r.status, notThreeDs ? 1 : 0);
      EXPECT_EQ(ReadFile(dir / name), Fixture("realdata/" + name));
      if (notThreeDs) {
        EXPECT_NE(r.err.find("No .3DS File\n"), std::string::npos);
        continue;
      }
      EXPECT_NE(r.err.find("Parsing finished       \n"), std::string::npos);
      size_t files = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
      EXPECT_GE(files, 2u);  // the input and at least one output
    }
  }
}

TEST_F(ChunkedE2e, HighLightOutputFromThreeDsHoldsEveryObject) {
  Input("realdata/asp__test1.3ds", "test1.3ds");
  ASSERT_EQ(Run("test1.3ds /i1 /o5").status, 0);
  const std::string obt = Output("test1.obt");
  ASSERT_EQ(obt.rfind("HM_OBT\r\n2.00\r\n", 0), 0u);
  // Nine cube-like objects: colours 0 to 8 all appear.
  for (int colour = 0; colour < 9; ++colour) {
    EXPECT_TRUE(std::regex_search(obt, std::regex("\\d+ \\d+ \\d+ " + std::to_string(colour) + "\r\n"))) << colour;
  }
}

// Standard output of a command (empty when it cannot be run). The command
// runs under a time limit: a reader that loops on a broken chunk length ends
// with whatever it printed, and the test fails on what is missing.
std::string Capture(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("timeout -k 5 120 " + command).c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// A Debian tool the test needs: missing, the test fails under CI and is skipped elsewhere.
bool HaveTool(const std::string& tool) {
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0) return true;
  const char* ci = std::getenv("CI");
  if (ci && std::string(ci) == "true") ADD_FAILURE() << tool << " is missing (install it in CI)";
  return false;
}

// A grid object of 2 * n * n triangles and a one-triangle object after it.
std::string GridRaw(int n) {
  std::ostringstream s;
  s << "grid\n";
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      s << i << ' ' << j << " 0 " << i + 1 << ' ' << j << " 0 " << i + 1 << ' ' << j + 1 << " 0\n";
      s << i << ' ' << j << " 0 " << i + 1 << ' ' << j + 1 << " 0 " << i << ' ' << j + 1 << " 0\n";
    }
  }
  s << "tail\n0 0 5 1 0 5 0 1 5\n";
  return s.str();
}

// (vertices, faces) of every mesh that assimp lists.
std::vector<std::pair<int, int>> AssimpMeshes(const std::string& info) {
  std::vector<std::pair<int, int>> meshes;
  std::regex line(R"(\n\s+\d+ \([^)]*\): \[(\d+) / \d+ / (\d+) \|)");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), line); it != std::sregex_iterator(); ++it) {
    meshes.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  }
  return meshes;
}

TEST_F(ChunkedE2e, AssimpReadsOurMeshesAlsoWhenSplit) {
  if (!HaveTool("assimp")) GTEST_SKIP() << "assimp (assimp-utils) not installed";
  Input("chunked/pair.raw", "pair.raw");
  ASSERT_EQ(Run("pair /o7").status, 0);
  EXPECT_EQ(AssimpMeshes(Capture("assimp info '" + (dir_ / "pair.3ds").string() + "' 2>&1")),
            (std::vector<std::pair<int, int>>{{4, 2}}));

  WriteFile(dir_ / "grid.raw", GridRaw(190));  // 72200 triangles, 36481 points
  ASSERT_EQ(Run("grid /o7").status, 0);
  const auto meshes = AssimpMeshes(Capture("assimp info '" + (dir_ / "grid.3ds").string() + "' 2>&1"));
  // The grid's first 65535 triangles, the rest of it, then the tail object.
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0].second, 65535);
  EXPECT_EQ(meshes[1].second, 72200 - 65535);
  EXPECT_EQ(meshes[2], (std::pair<int, int>{3, 1}));
}

TEST_F(ChunkedE2e, Lib3dsSeesTheChunkTreeNamesAndCounts) {
  if (!HaveTool("3dsdump")) GTEST_SKIP() << "3dsdump (lib3ds-dev) not installed";
  WriteFile(dir_ / "grid.raw", GridRaw(190));
  ASSERT_EQ(Run("grid /o7").status, 0);
  const std::string dump = Capture("3dsdump -t '" + (dir_ / "grid.3ds").string() + "' 2>&1");
  std::regex mesh(R"(\n  (\w+) vertices=(\d+) faces=(\d+)\n)");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), mesh); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  }
  // The first part holds the grid's rows up to triangle 65535: its points in order of first use.
  ASSERT_EQ(found.size(), 3u) << dump.substr(0, 2000);
  EXPECT_EQ(found[0].substr(0, 5), "grid ");
  EXPECT_EQ(found[0].substr(found[0].rfind(' ')), " 65535");
  EXPECT_EQ(found[1].substr(found[1].rfind(' ')), " 6665");
  EXPECT_EQ(found[2], "tail 3 1");
  const std::string structure = Capture("3dsdump -s '" + (dir_ / "grid.3ds").string() + "' 2>&1");
  // The editor, then three named objects, each with its name, mesh, points, matrix and faces.
  EXPECT_EQ(std::count(structure.begin(), structure.end(), '\n'), 1 + 3 * 6);
  EXPECT_NE(structure.find("LIB3DS_POINT_ARRAY (0x4110)"), std::string::npos);
}

}  // namespace
}  // namespace zorvex::e2e
