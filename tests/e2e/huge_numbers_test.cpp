// Finite but huge numbers: sizing that overflows drops the triangle, single
// precision formats refuse what they cannot hold without touching the
// earlier file, and a normal is never infinite or NaN.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "e2e/e2e_util.h"

namespace zorvex::e2e {
namespace {

struct HugeCase {
  const char* name;
  const char* raw;      // the model, m.raw
  const char* options;  // besides the file
  int status;
  const char* message;  // on standard error (the title goes to standard output)
  const char* file;     // the output that must hold (or, failing, keep) its bytes
};

const HugeCase kCases[] = {
    // 10 x 1e308 is infinite: that triangle goes; 1 x 1e308 stays finite.
    {"SizingToInfinityDropsTheTriangle", "a\n0 0 0 10 0 0 0 10 0\n0 0 0 1 0 0 0 1 1\n", "/o0 /x1e308", 0,
     "Removing invalid tri 1\n", "$$$.raw"},
    // 1e308 is far beyond single precision.
    {"StlRefusesBeyondSinglePrecision", "big\n0 0 0 1 0 0 0 1 1\n", "/o14 /x1e308", 1,
     "Coordinate beyond single precision in big\nError writing m.stl\n", "m.stl"},
    {"GlbRefusesBeyondSinglePrecision", "big\n0 0 0 1e39 0 0 0 1 1\n", "/o15", 1,
     "Coordinate beyond single precision in big\nError writing m.glb\n", "m.glb"},
    // Just inside single precision is written.
    {"StlTakesTheLargestFloat", "edge\n0 0 0 3.4e38 0 0 0 1 1\n", "/o14", 0, "", "m.stl"},
};

class HugeNumbers : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeNumbers, MessageStatusAndFiles) {
  const HugeCase& c = GetParam();
  ScratchDir dir;
  WriteFile(dir / "m.raw", c.raw);
  const std::string earlier = "an earlier good file";
  if (c.status != 0) WriteFile(dir / c.file, earlier);
  RunResult r = RunZorvex(std::string("m.raw ") + c.options, dir.path());
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.message);
  ASSERT_TRUE(fs::exists(dir / c.file));
  const std::string bytes = ReadFile(dir / c.file);
  if (c.status != 0) {
    EXPECT_EQ(bytes, earlier);
  } else {
    EXPECT_EQ(bytes.find("inf"), std::string::npos);
    EXPECT_EQ(bytes.find("nan"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HugeNumbers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HugeCase>& info) { return std::string(info.param.name); });

// Corners near 1e200: the edges' cross product overflows as computed
// directly, yet the normal is the unit vector along it. The triangle lies in
// the plane z = 0 with (p2 - p0) x (p1 - p0) along -z.
TEST(HugeNumbers, NormalsOfHugeTrianglesAreUnitVectors) {
  ScratchDir dir;
  WriteFile(dir / "m.raw", "a\n0 0 0 1e200 0 0 0 1e200 0\n");
  for (const char* type : {"/o1", "/o16"}) {
    RunResult r = RunZorvex(std::string("m.raw ") + type, dir.path());
    ASSERT_EQ(r.status, 0) << type << r.err;
  }
  const std::string raw = ReadFile(dir / "$$$.raw"), inc = ReadFile(dir / "m.inc");
  for (const std::string* text : {&raw, &inc}) {
    EXPECT_EQ(text->find("nan"), std::string::npos);
    EXPECT_EQ(text->find("inf"), std::string::npos);
  }
  EXPECT_NE(raw.find(" 0.000000 0.000000 -1.000000"), std::string::npos) << raw.substr(0, 300);
  EXPECT_NE(inc.find("< 0.000000,0.000000,-1.000000 >"), std::string::npos);
}

}  // namespace
}  // namespace zorvex::e2e
