// What we write, read by the programs it is written for: POV-Ray renders the
// include outputs, Coin and view3dscene's converter read the VRML world, a
// RenderWare loader reads the RWX script. A reader that is not installed
// skips its test, except under CI=true, where the test fails instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

using e2e::ReadFile;
using e2e::RunResult;
using e2e::ScratchDir;

const std::string kReaders = std::string(ZORVEX_SOURCE_DIR) + "/tests/readers";

constexpr double kSampleMin[3] = {-1.0, -1.0, -1.0};
constexpr double kSampleMax[3] = {2.5, 1.0, 1.0};

RunResult Shell(const std::string& command, const e2e::fs::path& dir) {
  e2e::fs::path out = dir / ".reader-out", err = dir / ".reader-err";
  std::string line = "cd '" + dir.string() + "' && " + command + " >'" + out.string() + "' 2>'" + err.string() + "'";
  int raw = std::system(line.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// Returns from the test unless the reader answers its probe: a skip, or in
// CI a failure, since CI installs every reader.
#define REQUIRE_READER(reader, probe)                                              \
  do {                                                                             \
    if (!Succeeds(probe)) {                                                        \
      if (InCi()) FAIL() << (reader) << " is not installed (probe: " << (probe) << ")"; \
      GTEST_SKIP() << (reader) << " is not installed";                             \
    }                                                                              \
  } while (false)

struct ReadMesh {
  int triangles = -1;
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
};

// "triangles N", "min x y z", "max x y z", as the reader scripts print them.
ReadMesh ParseReport(const std::string& text) {
  ReadMesh m;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (word == "triangles") in >> m.triangles;
    if (word == "min") in >> m.min[0] >> m.min[1] >> m.min[2];
    if (word == "max") in >> m.max[0] >> m.max[1] >> m.max[2];
  }
  return m;
}

void ExpectSampleMesh(const ReadMesh& m, const std::string& report) {
  EXPECT_EQ(m.triangles, kSampleTriangles) << report;
  for (int axis = 0; axis < 3; ++axis) {
    // The readers hold coordinates in single precision.
    EXPECT_NEAR(m.min[axis], kSampleMin[axis], 1e-5) << report;
    EXPECT_NEAR(m.max[axis], kSampleMax[axis], 1e-5) << report;
  }
}

class PovRayReads : public ::testing::TestWithParam<const char*> {};

TEST_P(PovRayReads, IncludeRendersWithoutParseError) {
  REQUIRE_READER("povray", "command -v povray");
  ScratchDir dir;
  ConvertSample(dir, GetParam());
  RunResult render = Shell("bash '" + kReaders + "/povray_render.sh' sample.inc sample.png", dir.path());
  ASSERT_EQ(render.status, 0) << render.out << render.err;
  RunResult pixels = Shell("python3 '" + kReaders + "/png_pixels.py' sample.png", dir.path());
  ASSERT_EQ(pixels.status, 0) << pixels.err;
  int total = 0, differing = 0;
  std::istringstream in(pixels.out);
  std::string word;
  in >> word >> total >> word >> differing;
  EXPECT_EQ(total, 160 * 120) << pixels.out;
  // The model fills a good part of the frame, not a stray pixel or two.
  EXPECT_GT(differing, total / 20) << pixels.out;
}

INSTANTIATE_TEST_SUITE_P(Includes, PovRayReads, ::testing::Values("/o2", "/o8 /r0.05", "/o9 /r0.05"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("type") + std::to_string(std::atoi(info.param + 2));
                         });

TEST(CoinReads, WrlStrictlyWithOurTrianglesAndBounds) {
  REQUIRE_READER("Coin (python3-pivy)", "/usr/bin/python3 -c 'import pivy.coin'");
  ScratchDir dir;
  ConvertSample(dir, "/o12");
  RunResult read = Shell("/usr/bin/python3 '" + kReaders + "/coin_read.py' sample.wrl", dir.path());
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err, "");
  ExpectSampleMesh(ParseReport(read.out), read.out);
}

TEST(Tovrmlx3dReads, WrlWithoutAnyMessage) {
  REQUIRE_READER("tovrmlx3d (view3dscene)", "command -v tovrmlx3d");
  ScratchDir dir;
  ConvertSample(dir, "/o12");
  RunResult read = Shell("tovrmlx3d sample.wrl", dir.path());
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.err, "");
  EXPECT_NE(read.out.find("IndexedFaceSet"), std::string::npos);
}

TEST(RwxLoaderReads, RwxWithOurTrianglesAndBounds) {
  std::string node = kReaders + "/node";
  REQUIRE_READER("three-rwx-loader (npm ci in tests/readers/node)",
                 "command -v node && test -d '" + node + "/node_modules/three-rwx-loader'");
  ScratchDir dir;
  ConvertSample(dir, "/o11");
  RunResult read = Shell("node '" + node + "/read_rwx.mjs' sample.rwx", dir.path());
  ASSERT_EQ(read.status, 0) << read.err;
  ExpectSampleMesh(ParseReport(read.out), read.out);
}

}  // namespace
}  // namespace zorvex::scene_test
