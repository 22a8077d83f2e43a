/*
 * Tests ObjectAppearance, which keeps per-triangle material, smoothing groups and corner UVs.
 * Record stores each triangle's look with its vertex triple, Complete(n) pads the lists to n
 * triangles, and MaterialOf, GroupsOf and UvAt read them back.
 */
#include "mesh/appearance.h"

#include <gtest/gtest.h>

namespace zorvex {
namespace {

// Builds a look that differs from the default only in its material.
TriangleLook WithMaterial(int32_t m) {
  TriangleLook look;
  look.material = m;
  return look;
}

TEST(ObjectAppearance, ListsCoverEveryTriangleOnceOneHasTheAttribute) {
  ObjectAppearance a;
  a.Record(0, {0, 1, 2}, TriangleLook{});
  EXPECT_TRUE(a.Empty());
  a.Record(1, {1, 2, 3}, WithMaterial(4));
  TriangleLook grouped;
  grouped.hasGroups = true;
  grouped.smoothingGroups = 0x5;
  a.Record(2, {2, 3, 4}, grouped);
  // Triangles 3 and 4 were never recorded; after padding they read material -1 and groups 0.
  a.Complete(5);
  ASSERT_EQ(a.materials.size(), 5u);
  EXPECT_EQ(a.MaterialOf(0), -1);
  EXPECT_EQ(a.MaterialOf(1), 4);
  EXPECT_EQ(a.MaterialOf(2), -1);
  EXPECT_EQ(a.MaterialOf(4), -1);
  ASSERT_EQ(a.smoothingGroups.size(), 5u);
  EXPECT_EQ(a.GroupsOf(1), 0u);
  EXPECT_EQ(a.GroupsOf(2), 0x5u);
  EXPECT_TRUE(a.uvs.empty());
  EXPECT_EQ(a.UvAt(2, 2), nullptr);
}

// Unification swaps corners in the triangle table; a UV stays with its vertex.
TEST(ObjectAppearance, CornerUvFollowsItsVertex) {
  ObjectAppearance a;
  TriangleLook look;
  look.hasUv = true;
  look.uv = {0.f, 0.25f, 1.f, 0.5f, 0.75f, 1.f};
  a.Record(0, {7, 8, 9}, TriangleLook{});
  a.Record(1, {10, 11, 12}, look);
  a.Complete(2);
  EXPECT_EQ(a.UvAt(0, 7), nullptr);
  // The lookup is by vertex index, not corner: 11 is the second corner, so it gets uv[2..3], which
  // is (1, 0.5).
  const float* second = a.UvAt(1, 11);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[0], 1.f);
  EXPECT_EQ(second[1], 0.5f);
  const float* third = a.UvAt(1, 12);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third[0], 0.75f);
  // Vertex 7 belongs to triangle 0, not triangle 1, so no UV is found.
  EXPECT_EQ(a.UvAt(1, 7), nullptr);
}

}  // namespace
}  // namespace zorvex
