#include <gtest/gtest.h>

#include <random>

#include "mesh/edge_table.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"

namespace zorvex {
namespace {

TEST(VertexTable, SizesFollowTheHint) {
  struct Case {
    uint32_t hint, capacity, hashSize;
  } cases[] = {{0, 2, 1}, {1, 2, 1}, {3, 6, 4}, {10, 20, 14}, {1000, 2000, 1400}};
  for (const Case& c : cases) {
    VertexTable t(c.hint);
    EXPECT_EQ(t.Capacity(), c.capacity) << c.hint;
    EXPECT_EQ(t.HashSize(), c.hashSize) << c.hint;
  }
}

TEST(VertexTable, BucketComesFromTheExactBytes) {
  VertexTable small(10), large(100);
  EXPECT_EQ(small.BucketOf({0, 0, 0}), 0u);
  EXPECT_EQ(small.BucketOf({1, 0, 0}), 13u);
  EXPECT_EQ(small.BucketOf({-0.0, 0, 0}), 2u);
  EXPECT_EQ(large.BucketOf({0, 0, 0}), 0u);
  EXPECT_EQ(large.BucketOf({1, 0, 0}), 131u);
  EXPECT_EQ(large.BucketOf({-0.0, 0, 0}), 0u);
  // ±0.0 merge only when their hashes meet.
  EXPECT_EQ(small.FindOrAdd({0, 0, 0}), 0);
  EXPECT_EQ(small.FindOrAdd({-0.0, 0, 0}), 1);
  EXPECT_EQ(large.FindOrAdd({0, 0, 0}), 0);
  EXPECT_EQ(large.FindOrAdd({-0.0, 0, 0}), 0);
}

TEST(VertexTable, MostRecentMatchInTheChainWins) {
  VertexTable t(1);  // one bucket: every point in one chain
  EXPECT_EQ(t.FindOrAdd({0, 0, 0}), 0);
  EXPECT_EQ(t.FindOrAdd({1.5e-06, 0, 0}), 1);  // beyond the tolerance of 0
  // Within 1e-06 of both: the later one is found first.
  EXPECT_EQ(t.FindOrAdd({0.8e-06, 0, 0}), 1);
  EXPECT_EQ(t.FindOrAdd({1, 1, 1}), 2);
  EXPECT_EQ(t.Capacity(), 12u);
  EXPECT_EQ(t.Count(), 3);
}

TEST(VertexTable, TriangleListsHoldEachIndexOnceNewestFirst) {
  VertexTable t(4);
  int v = t.FindOrAdd({1, 2, 3});
  EXPECT_EQ(t.AddTriangle(5, v), 1);
  EXPECT_EQ(t.AddTriangle(5, v), 1);
  EXPECT_EQ(t.AddTriangle(7, v), 1);
  int32_t node = t.TrianglesOf(v);
  ASSERT_GE(node, 0);
  EXPECT_EQ(t.Node(node).value, 7);
  node = t.Node(node).next;
  ASSERT_GE(node, 0);
  EXPECT_EQ(t.Node(node).value, 5);
  EXPECT_EQ(t.Node(node).next, -1);
  EXPECT_EQ(t.AddTriangle(1, t.Count()), -1);
  EXPECT_EQ(t.TrianglesOf(t.Count()), -1);
  Vec3 d;
  EXPECT_EQ(t.Position(-1, d), -1);
}

TEST(TriangleTable, SameSetOfVerticesIsOneTriangle) {
  TriangleTable t(10);
  EXPECT_EQ(t.HashSize(), 20u);
  EXPECT_EQ(t.BucketOf(0, 1, 2), 13u);
  EXPECT_EQ(t.BucketOf(1, 2, 3), 6u);
  EXPECT_EQ(t.FindOrAdd(0, 1, 2), 0);
  EXPECT_EQ(t.FindOrAdd(2, 1, 0), 0);
  EXPECT_EQ(t.FindOrAdd(1, 2, 0), 0);
  EXPECT_EQ(t.FindOrAdd(0, 1, 3), 1);
  EXPECT_EQ(t.Vertices(0), (IndexTriple{0, 1, 2}));
  for (int i = 2; i < 11; ++i) t.FindOrAdd(i, i + 1, i + 2);
  EXPECT_EQ(t.Count(), 11);
  EXPECT_EQ(t.Capacity(), 20u);
}

TEST(TriangleTable, FlipSwapsTheFirstTwoAndKeepsTheEdges) {
  TriangleTable t(1);
  int i = t.FindOrAdd(4, 7, 9);
  t.SetEdges(10, 11, 12, i);
  t.Flip(i);
  EXPECT_EQ(t.Vertices(i), (IndexTriple{7, 4, 9}));
  EXPECT_EQ(t.Edges(i), (IndexTriple{10, 11, 12}));
  t.Flip(i);
  EXPECT_EQ(t.Vertices(i), (IndexTriple{4, 7, 9}));
  EXPECT_EQ(t.Flip(1), -1);
}

TEST(EdgeTable, PairsAreUndirectedAndKeepTheirFirstOrder) {
  EdgeTable t(10);
  EXPECT_EQ(t.HashSize(), 30u);
  EXPECT_EQ(t.BucketOf(0, 1), 1u);
  EXPECT_EQ(t.BucketOf(1, 2), 3u);
  EXPECT_EQ(t.BucketOf(0, 2), 2u);
  int e = t.FindOrAdd(3, 1);
  EXPECT_EQ(t.FindOrAdd(1, 3), e);
  EXPECT_EQ(t.Vertices(e), (IndexPair{3, 1}));
}

TEST(EdgeTable, SecondSlotHoldsTheLastTriangle) {
  EdgeTable t(1);
  int e = t.FindOrAdd(0, 1);
  int f = t.FindOrAdd(1, 2);
  t.AddTriangle(5, e);
  t.AddTriangle(8, e);
  t.AddTriangle(9, e);
  EXPECT_EQ(t.Triangles(e), (IndexPair{5, 9}));
  t.AddTriangle(5, f);
  t.AddTriangle(5, f);
  EXPECT_EQ(t.Triangles(f), (IndexPair{5, 5}));
  for (int i = 0; i < 12; ++i) t.FindOrAdd(10 + i, 40 + i);
  int last = t.Count() - 1;
  EXPECT_EQ(t.Triangles(last), (IndexPair{-1, -1}));
  EXPECT_EQ(t.IsMarked(last), 0);
  t.Mark(last);
  EXPECT_EQ(t.IsMarked(last), 1);
  EXPECT_EQ(t.AddTriangle(1, t.Count()), -1);
}

}  // namespace
}  // namespace zorvex

namespace zorvex {
namespace {

// Far past the size hint, the tables grow and keep finding every key under
// any order of its indices; a triangle stored with AddNew is found like one
// stored with FindOrAdd.
TEST(IndexTables, GrowPastTheHintAndFindEveryKey) {
  struct Case {
    uint32_t hint;
    int count;
    int32_t base;
  } cases[] = {{1, 5000, 0}, {0, 3000, 1 << 30}, {2000, 2000, 7}, {16, 4000, 2147483647 - 20000}};
  for (const Case& c : cases) {
    TriangleTable triangles(c.hint);
    EdgeTable edges(c.hint), grown(c.hint, 0);
    for (int i = 0; i < c.count; ++i) {
      // a is the smallest index of every key, and a different one each time.
      int32_t a = c.base + i, b = a + 1 + (i * 7) % 97, d = c.base + i / 3;
      int expected = triangles.Count();
      int t = i % 2 ? triangles.AddNew(a, b, d + c.count + 1) : triangles.FindOrAdd(a, b, d + c.count + 1);
      ASSERT_EQ(t, expected);
      ASSERT_EQ(edges.FindOrAdd(a, b), i);
      ASSERT_EQ(grown.FindOrAdd(b, a), i);
    }
    for (int i = 0; i < c.count; ++i) {
      // a is the smallest index of every key, and a different one each time.
      int32_t a = c.base + i, b = a + 1 + (i * 7) % 97, d = c.base + i / 3;
      ASSERT_EQ(triangles.FindOrAdd(d + c.count + 1, a, b), i) << c.hint;
      ASSERT_EQ(triangles.FindOrAdd(b, d + c.count + 1, a), i) << c.hint;
      ASSERT_EQ(edges.FindOrAdd(b, a), i) << c.hint;
      ASSERT_EQ(grown.FindOrAdd(a, b), i) << c.hint;
    }
    EXPECT_EQ(triangles.Count(), c.count);
    EXPECT_EQ(edges.Count(), c.count);
    EXPECT_EQ(grown.Count(), c.count);
  }
}

}  // namespace
}  // namespace zorvex

namespace zorvex {
namespace {

// A vertex shared by thousands of edges and triangles (the hub of a fan), and
// a key stored while its lowest vertex lay far beyond every index seen yet,
// are still found once, under any order of their indices.
TEST(IndexTables, FindFanHubsAndFarKeys) {
  for (int32_t hub : {0, 5000}) {
    TriangleTable triangles(1);
    EdgeTable edges(1);
    const int spokes = 3000;
    for (int i = 0; i < spokes; ++i) {
      int32_t rim = i < hub ? i : i + 1;
      ASSERT_EQ(edges.FindOrAdd(rim, hub), i);
      // Stored without a lookup, so the hub's list grows unwalked.
      ASSERT_EQ(triangles.AddNew(hub, rim, spokes + 10 + i), i);
    }
    for (int i = spokes - 1; i >= 0; --i) {
      int32_t rim = i < hub ? i : i + 1;
      ASSERT_EQ(edges.FindOrAdd(hub, rim), i) << hub;
      ASSERT_EQ(triangles.FindOrAdd(spokes + 10 + i, rim, hub), i) << hub;
    }
    EXPECT_EQ(edges.Count(), spokes);
    EXPECT_EQ(triangles.Count(), spokes);
  }

  TriangleTable triangles(1);
  EdgeTable edges(1);
  const int32_t far = 200000;
  ASSERT_EQ(edges.FindOrAdd(far + 1, far), 0);
  ASSERT_EQ(triangles.FindOrAdd(far + 2, far, far + 1), 0);
  for (int32_t v = 0; v < far + 10; ++v) {
    edges.FindOrAdd(v, v + 3);
    triangles.FindOrAdd(v, v + 3, v + 4);
  }
  EXPECT_EQ(edges.FindOrAdd(far, far + 1), 0);
  EXPECT_EQ(triangles.FindOrAdd(far + 1, far + 2, far), 0);
  EXPECT_EQ(edges.Count(), far + 11);
  EXPECT_EQ(triangles.Count(), far + 11);
}

}  // namespace
}  // namespace zorvex

// The bucket remainder must equal % for every dividend: a wrong one moves
// points to other buckets and changes which of them merge.
TEST(Remainder, EqualsTheDivisionRemainder) {
  std::mt19937 rng(7);
  for (uint32_t divisor : {1u, 2u, 3u, 7u, 700u, 699999u, 1400000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    zorvex::Remainder remainder(divisor);
    for (uint32_t a : {0u, 1u, divisor - 1, divisor, divisor + 1, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
      ASSERT_EQ(remainder.Of(a), a % divisor) << a << " % " << divisor;
    for (int i = 0; i < 100000; ++i) {
      uint32_t a = rng();
      ASSERT_EQ(remainder.Of(a), a % divisor) << a << " % " << divisor;
    }
  }
}

// Writers look edges up after the object's lookups were given back.
TEST(IndexTables, LookupsAfterReleaseFindTheStoredKeys) {
  zorvex::TriangleTable triangles(4);
  zorvex::EdgeTable edges(4);
  triangles.FindOrAdd(0, 1, 2);
  triangles.FindOrAdd(2, 1, 3);
  edges.FindOrAdd(0, 1);
  edges.FindOrAdd(1, 2);
  triangles.ReleaseIndex();
  edges.ReleaseIndex();
  EXPECT_EQ(triangles.FindOrAdd(3, 2, 1), 1);
  EXPECT_EQ(triangles.FindOrAdd(1, 2, 4), 2);
  EXPECT_EQ(edges.FindOrAdd(2, 1), 1);
  EXPECT_EQ(edges.FindOrAdd(0, 2), 2);
  EXPECT_EQ(edges.FindOrAdd(1, 0), 0);
}
