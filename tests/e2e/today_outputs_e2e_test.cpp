// Output types 13 to 16 from RAW input through the real binary, compared
// byte for byte with files worked out by hand. two.raw holds "crease" (two
// triangles meeting at 90 degrees, so at the default smoothing angle each
// keeps its face normal) and "box" (one triangle, a name POV-Ray reserves).
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace zorvex::e2e {
namespace {

struct TextCase {
  const char* input;  // fixture copied in as the input
  const char* options;
  const char* output;    // file written beside the input
  const char* expected;  // fixture it must equal
};

const TextCase kTextCases[] = {
    {"today/two.raw", "/o13", "two.obj", "today/two.obj"},
    {"today/two.raw", "/o16", "two.inc", "today/two.inc"},
    {"core/crease.raw", "/o16 /s100", "two.inc", "today/crease_s100.inc"},
    // The mesh2 include comes with the UDO file of the union form.
    {"core/crease.raw", "/o16", "two.udo", "core/crease.udo"},
};

class TodayTextOutput : public ::testing::TestWithParam<TextCase> {};

TEST_P(TodayTextOutput, WritesTheExpectedFile) {
  const TextCase& c = GetParam();
  ScratchDir dir;
  WriteFile(dir / "two.raw", Fixture(c.input));
  RunResult r = RunZorvex(std::string("two.raw ") + c.options, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expected = Fixture(c.expected);
  // The UDO names its include after the file it was converted from.
  if (std::string(c.expected) == "core/crease.udo") {
    expected.replace(expected.find("crease.inc"), 10, "two.inc");
    expected.replace(expected.find("crease_obj"), 10, "two_obj");
  }
  EXPECT_EQ(ReadFile(dir / c.output), expected) << c.expected;
}

INSTANTIATE_TEST_SUITE_P(Types, TodayTextOutput, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

void AppendU32(std::string& s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

TEST(TodayBinaryOutput, StlHoldsEveryObjectsTrianglesAfterTheHeader) {
  ScratchDir dir;
  WriteFile(dir / "two.raw", Fixture("today/two.raw"));
  RunResult r = RunZorvex("two.raw /o14", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expected = "zorvex binary STL two.stl";
  expected.resize(80, '\0');
  AppendU32(expected, 3);
  // Facet normal by the right-hand rule of the corner order, then the corners,
  // as the RAW file (Y up) has them...
  const float triangles[3][12] = {{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
                                  {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
                                  {0, 0, -1, 0, 0, 2, 0, 1, 2, 1, 0, 2}};
  // ... stood up in STL's Z up: (x, y, z) -> (x, -z, y).
  for (const auto& triangle : triangles) {
    for (int k = 0; k < 12; k += 3) {
      for (float v : {triangle[k], 0.0f - triangle[k + 2], triangle[k + 1]}) {
        AppendU32(expected, std::bit_cast<uint32_t>(v));
      }
    }
    expected += std::string(2, '\0');
  }
  EXPECT_EQ(ReadFile(dir / "two.stl"), expected);
}

TEST(TodayOutputs, EchoAndFileNamesFollowTheType) {
  struct Case {
    const char* options;
    const char* echo;
    std::vector<const char*> files;
  } cases[] = {
      {"/o13", "OBJ (Wavefront) Output\n", {"two.obj"}},
      {"/o14", "STL Output\n", {"two.stl"}},
      {"/o15", "GLB Output\n", {"two.glb"}},
      {"/o16", "POV/UDO (Mesh2) Output\n", {"two.inc", "two.udo"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteFile(dir / "two.raw", Fixture("today/two.raw"));
    RunResult r = RunZorvex(std::string("two.raw /v ") + c.options, dir.path());
    EXPECT_NE(r.err.find(c.echo), std::string::npos) << c.options << r.err;
    for (const char* file : c.files) EXPECT_TRUE(fs::exists(dir / file)) << c.options << " " << file;
  }
}

}  // namespace
}  // namespace zorvex::e2e
