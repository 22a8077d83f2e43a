/*
 * Unit tests that pin the exact edges of the vector helpers: the per-coordinate equality
 * tolerance, angles in degrees, normalising by the reciprocal length, the sign of a triangle
 * normal and the area threshold for degenerate triangles. Each test calls the helpers directly on
 * literal points.
 */
#include "core/vec3.h"

#include <gtest/gtest.h>

#include "formats/text_output.h"

namespace zorvex {
namespace {

// A difference of exactly 1e-06 already counts as unequal, so each coordinate must differ by
// strictly less.
TEST(Vec3, EqualityToleranceIsStrictPerCoordinate) {
  EXPECT_FALSE(Vec3Equal({0, 0, 0}, {1e-06, 0, 0}));
  EXPECT_TRUE(Vec3Equal({0, 0, 0}, {9e-07, 0, 0}));
  EXPECT_TRUE(Vec3Equal({5, 5, 5}, {5, 5, 5 - 9e-07}));
  EXPECT_FALSE(Vec3Equal({5, 5, 5}, {5, 5 + 2e-06, 5}));
}

TEST(Vec3, AngleCases) {
  struct Case {
    Vec3 a, b;
    double degrees;
  } cases[] = {
      {{1, 0, 0}, {-1, 0, 0}, 180.0},
      {{1, 0, 0}, {2, 0, 0}, 0.0},
      {{0, 0, 0}, {1, 2, 3}, 0.0},
      {{1, 0, 0}, {0, 1, 0}, 90.0},
  };
  // A zero vector gives 0 degrees rather than failing.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Vec3Angle(c.a, c.b), c.degrees);
}

TEST(Vec3, NormalizeScalesByReciprocal) {
  Vec3 zero{};
  Vec3Normalize(zero);
  EXPECT_EQ(zero.x, 0.0);
  Vec3 v{3, 0, 4};
  Vec3Normalize(v);
  // Compared with 3 * (1.0 / 5) rather than 0.6, since the helper multiplies by the reciprocal of
  // the length 5.
  EXPECT_DOUBLE_EQ(v.x, 3 * (1.0 / 5));
  EXPECT_DOUBLE_EQ(v.z, 4 * (1.0 / 5));
}

TEST(Vec3, TriangleNormalPointsAgainstTheRightHandRule) {
  CornerTriple t{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  Vec3 n;
  TriangleNormal(t, n);
  EXPECT_EQ(n.z, -1.0);
  CornerTriple swapped{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
  TriangleNormal(swapped, n);
  EXPECT_EQ(n.z, 1.0);
}

TEST(Vec3, DegenerateTest) {
  CornerTriple collinear{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  CornerTriple same{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  CornerTriple proper{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Twice the area exactly 1e-08 is not degenerate; a hair less is.
  CornerTriple edge{{0, 0, 0}, {1, 0, 0}, {0, 1e-08, 0}};
  CornerTriple below{{0, 0, 0}, {1, 0, 0}, {0, 0.99e-08, 0}};
  EXPECT_TRUE(IsDegenerateTriangle(collinear));
  EXPECT_TRUE(IsDegenerateTriangle(same));
  EXPECT_FALSE(IsDegenerateTriangle(proper));
  EXPECT_FALSE(IsDegenerateTriangle(edge));
  EXPECT_TRUE(IsDegenerateTriangle(below));
}

}  // namespace
}  // namespace zorvex
