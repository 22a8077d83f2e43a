// The text outputs of the scene writers, from RAW input through the real
// binary, compared byte for byte with files worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e_util.h"

namespace zorvex::e2e {
namespace {

struct SceneCase {
  const char* directory;  // under the fixtures, holding the input and the expected files
  const char* input;
  const char* options;
  std::vector<std::string> outputs;
};

// objects.raw holds three objects: "tri" (a lone triangle and a degenerate
// line), "box" (a flat square of two triangles, a name POV-Ray reserves) and
// "fold" (two triangles meeting at 45 degrees, so they are smoothed and their
// shared edge is a feature edge).
const SceneCase kCases[] = {
    {"polyray", "objects", "/o3", {"objects.inc", "objects.udo"}},
    {"asc", "objects", "/o4", {"objects.asc"}},
    {"obt", "objects", "/o5", {"objects.obt"}},
    {"obt", "offset", "/o5", {"offset.obt"}},
    // Eighteen objects: "hollow" (slot 2) has no triangle line, slots 4 to 16
    // only repeat the first triangle, "third" has a degenerate line; slots 17
    // and 18 wrap round to colours 0 and 1.
    {"obt", "attribution", "/o5", {"attribution.obt"}},
    {"rpl", "objects", "/o6", {"objects.rpl"}},
    {"pov_wire", "objects", "/o8", {"objects.inc", "objects.udo"}},
    {"pov_blob", "objects", "/o9 /r2", {"objects.inc", "objects.udo"}},
    {"rwx", "objects", "/o11", {"objects.rwx"}},
    {"wrl", "objects", "/o12", {"objects.wrl"}},
};

class SceneOutputTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneOutputTest, WritesTheExpectedFiles) {
  const SceneCase& c = GetParam();
  ScratchDir dir;
  std::string input = std::string(c.input) + ".raw";
  WriteFile(dir / input, Fixture(std::string(c.directory) + "/" + input));
  RunResult r = RunZorvex(input + " " + c.options, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string& name : c.outputs) {
    EXPECT_EQ(ReadFile(dir / name), Fixture(std::string(c.directory) + "/" + name)) << c.directory << "/" << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SceneOutputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                           return std::string(info.param.directory) + "_" + info.param.input;
                         });

TEST(SceneOutputE2e, ObtReportsClampingOnceAndOtherwiseNothing) {
  ScratchDir dir;
  WriteFile(dir / "offset.raw", Fixture("obt/offset.raw"));
  RunResult clamped = RunZorvex("offset.raw /o5", dir.path());
  EXPECT_EQ(clamped.err, "Coordinates clamped in OBT output\n");

  WriteFile(dir / "objects.raw", Fixture("obt/objects.raw"));
  RunResult inRange = RunZorvex("objects.raw /o5", dir.path());
  EXPECT_EQ(inRange.err, "Removing degenerate tri 2\n");
}

TEST(SceneOutputE2e, ObtVerboseReportsTheWholeFileAsOneObject) {
  ScratchDir dir;
  WriteFile(dir / "one.raw", "one\n0 0 0 1 0 0 0 1 0\n");
  RunResult r = RunZorvex("one.raw /o5 /v", dir.path());
  EXPECT_EQ(r.status, 0);
  const std::string parsed = "Parsing finished       \n";
  size_t start = r.err.find(parsed);
  ASSERT_NE(start, std::string::npos) << r.err;
  // The intake's single line shows 100; the vertex walk restarts at 0; the
  // triangle walk's 100 equals the last percentage and is not repeated.
  EXPECT_EQ(r.err.substr(start + parsed.size()),
            "Object    : raw_object\n"
            "Triangles : 1\n"
            "Min : <0.000000,0.000000,0.000000>\n"
            "Max : <1.000000,1.000000,0.000000>\n"
            "Processing started ...      \n"
            "100%   \r"
            "Processing finished       \n"
            "Writing one.obt started ...\n"
            "0%   \r50%   \r100%   \r"
            "Writing one.obt finished       \n"
            "Cleanup       \n");
}

TEST(SceneOutputE2e, ObtIgnoresUnify) {
  // The merged object is written as read, so /u changes nothing.
  ScratchDir dir;
  WriteFile(dir / "objects.raw", Fixture("obt/objects.raw"));
  RunZorvex("objects.raw /o5 /u", dir.path());
  EXPECT_EQ(ReadFile(dir / "objects.obt"), Fixture("obt/objects.obt"));
}

TEST(SceneOutputE2e, VerboseFramesEachObjectWithTheWritersPath) {
  ScratchDir dir;
  WriteFile(dir / "one.raw", "one\n0 0 0 1 0 0 0 1 0\n");
  const std::pair<const char*, const char*> kTypes[] = {{"/o3", "inc"}, {"/o4", "asc"}, {"/o6", "rpl"}, {"/o8", "inc"},
                                                       {"/o9", "inc"}, {"/o11", "rwx"}, {"/o12", "wrl"}};
  for (const auto& [type, extension] : kTypes) {
    RunResult r = RunZorvex(std::string("one.raw /v ") + type, dir.path());
    std::string started = "Writing one." + std::string(extension) + " started ...\n";
    std::string finished = "Writing one." + std::string(extension) + " finished       \n";
    size_t start = r.err.find(started);
    ASSERT_NE(start, std::string::npos) << type << "\n" << r.err;
    size_t end = r.err.find(finished, start);
    ASSERT_NE(end, std::string::npos) << type << "\n" << r.err;
    EXPECT_LT(end, r.err.find("Cleanup       \n", start)) << type;
  }
}

}  // namespace
}  // namespace zorvex::e2e
