// Round trips through today's formats: RAW to Wavefront OBJ or binary STL and
// back keeps every triangle, its corners in order and, for OBJ, its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/raw_triangles.h"

namespace zorvex::e2e {
namespace {

class TodayRoundTrip : public E2eTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The model as the RAW writer gives it back, read from the fixture.
  std::vector<RawObject> Before() {
    Input(std::string("realdata/") + GetParam(), "model.raw");
    EXPECT_EQ(Run("model /o0").status, 0);
    auto before = ParseRaw(Output("$$$.raw"));
    EXPECT_FALSE(before.empty());
    return before;
  }
};

TEST_P(TodayRoundTrip, RawThroughWavefrontKeepsEveryTriangleAndObject) {
  const auto before = Before();
  ASSERT_EQ(Run("model /o13").status, 0);
  RunResult back = Run("model.obj /i3 /o0");
  ASSERT_EQ(back.status, 0) << back.err;
  // Both sides carry six decimals, so the numbers come back as written.
  ExpectSameTriangles(before, ParseRaw(Output("model.raw")), 1e-12, std::string::npos, false);
}

TEST_P(TodayRoundTrip, RawThroughStlKeepsEveryTriangle) {
  const auto before = Before();
  ASSERT_EQ(Run("model /o14").status, 0);
  RunResult back = Run("model.stl /i4 /o0");
  ASSERT_EQ(back.status, 0) << back.err;
  // STL holds one unnamed solid of single-precision corners: compare the
  // triangles of all objects in file order, within float rounding.
  RawObject all{"model", {}};
  for (const RawObject& o : before) all.triangles.insert(all.triangles.end(), o.triangles.begin(), o.triangles.end());
  auto after = ParseRaw(Output("model.raw"));
  ASSERT_EQ(after.size(), 1u);
  after[0].name = all.name;
  ExpectSameTriangles({all}, after, 1e-6, std::string::npos, false);
}

INSTANTIATE_TEST_SUITE_P(RealModels, TodayRoundTrip, ::testing::Values("qdr__qb.raw", "asp__Wuson.raw"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(5, n.find('.') - 5);
                         });

}  // namespace
}  // namespace zorvex::e2e
