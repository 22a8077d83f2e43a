#include "formats/ear_clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zorvex {
namespace {

std::vector<CornerIndices> Split(const std::vector<Vec3>& corners, uint64_t budget = 1 << 20) {
  std::vector<CornerIndices> triangles;
  SplitPolygon(corners, triangles, budget);
  return triangles;
}

double Area(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab, ac, n;
  Vec3Sub(ab, b, a);
  Vec3Sub(ac, c, a);
  Vec3Cross(n, ab, ac);
  return Vec3Length(n) / 2;
}

double TotalArea(const std::vector<Vec3>& corners, const std::vector<CornerIndices>& triangles) {
  double sum = 0;
  for (const CornerIndices& t : triangles) sum += Area(corners[t[0]], corners[t[1]], corners[t[2]]);
  return sum;
}

// Every triangle turns the same way as the outline (its normal along +z for
// these counter-clockwise outlines in the plane z = 0).
bool AllTurnWithOutline(const std::vector<Vec3>& c, const std::vector<CornerIndices>& triangles) {
  for (const CornerIndices& t : triangles) {
    const Vec3 &a = c[t[0]], &b = c[t[1]], &d = c[t[2]];
    if ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x) <= 0) return false;
  }
  return true;
}

TEST(EarClipping, ConvexOutlinesGiveTheFanFromTheFirstCorner) {
  const std::vector<std::vector<Vec3>> outlines = {
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}},
      // Clockwise seen from +z: the plane's own side decides, not the axis.
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
      // In the plane x = 2, and tilted.
      {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}},
      {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}},
  };
  for (const auto& outline : outlines) {
    std::vector<CornerIndices> expected;
    for (int k = 1; k + 1 < static_cast<int>(outline.size()); ++k) expected.push_back({0, k, k + 1});
    EXPECT_EQ(Split(outline), expected) << outline.size();
  }
  EXPECT_TRUE(Split({{0, 0, 0}, {1, 0, 0}}).empty());
  EXPECT_EQ(Split({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), (std::vector<CornerIndices>{{0, 1, 2}}));
}

TEST(EarClipping, ANotchedSquareKeepsItsNotch) {
  // The square 0..2 with a notch down to (1,1) in its top side: corner 1's
  // triangle would hold the notch's tip on its edge, so the split starts at
  // corner 2; then (2,0), (1,1), (0,2) lie on one line and corner 4 is next.
  const std::vector<Vec3> notched = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}};
  const auto triangles = Split(notched);
  EXPECT_EQ(triangles, (std::vector<CornerIndices>{{1, 2, 3}, {3, 4, 0}, {3, 0, 1}}));
  EXPECT_DOUBLE_EQ(TotalArea(notched, triangles), 3.0);
}

TEST(EarClipping, ConcaveOutlinesKeepTheirArea) {
  struct Case {
    const char* name;
    std::vector<Vec3> outline;
    double area;
  } cases[] = {
      {"L", {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, 5.0},
      {"U", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, 7.0},
      // The reflex corner first, then the same arrow starting elsewhere.
      {"arrow", {{2, 1, 0}, {4, 0, 0}, {2, 4, 0}, {0, 0, 0}}, 6.0},
      {"arrow turned", {{4, 0, 0}, {2, 4, 0}, {0, 0, 0}, {2, 1, 0}}, 6.0},
      {"comb", {{0, 0, 0}, {5, 0, 0}, {5, 2, 0}, {4, 2, 0}, {4, 1, 0}, {3, 1, 0}, {3, 2, 0}, {2, 2, 0},
                {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 5.0 + 3.0},
  };
  for (const Case& c : cases) {
    const auto triangles = Split(c.outline);
    EXPECT_EQ(triangles.size(), c.outline.size() - 2) << c.name;
    EXPECT_NEAR(TotalArea(c.outline, triangles), c.area, 1e-12) << c.name;
    EXPECT_TRUE(AllTurnWithOutline(c.outline, triangles)) << c.name;
  }
}

TEST(EarClipping, CrossingAndHugeOutlinesStillEnd) {
  // A bow tie has no proper ear split; every corner is still used once.
  EXPECT_EQ(Split({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}).size(), 2u);
  // All corners on one point.
  EXPECT_EQ(Split(std::vector<Vec3>(6, Vec3{1, 1, 1})).size(), 4u);
  // A comb of 2000 teeth clips within a generous budget and keeps its area;
  // with the budget spent the rest becomes a fan, still one triangle per corner.
  std::vector<Vec3> comb;
  const int teeth = 2000;
  for (int k = 0; k < teeth; ++k) {
    comb.push_back({2.0 * k, 1, 0});
    comb.push_back({2.0 * k + 1, 2, 0});
  }
  comb.push_back({2.0 * teeth, 0, 0});
  comb.push_back({0, 0, 0});
  // By the shoelace formula: 3 per tooth, less half a unit where the last
  // tooth runs down to the far corner.
  const double area = 3.0 * teeth - 0.5;
  const auto clipped = Split(comb, uint64_t{1} << 32);
  EXPECT_EQ(clipped.size(), comb.size() - 2);
  EXPECT_NEAR(TotalArea(comb, clipped), area, 1e-6);
  EXPECT_EQ(Split(comb, 1000).size(), comb.size() - 2);
  EXPECT_EQ(Split(comb, 0).size(), comb.size() - 2);
}

}  // namespace
}  // namespace zorvex
