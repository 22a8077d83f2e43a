// De-duplicating store of the vertex positions of one object, with the list
// of triangles that use each vertex.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/hash_chains.h"
#include "core/vec3.h"

namespace zorvex {

// One node of a per-vertex list; next is a node number, -1 ends the list.
struct IndexNode {
  int32_t value;
  int32_t next;
};

class VertexTable {
 public:
  // Room for 2n vertices and (2n * 7) / 10 buckets; a hint of 0 acts as 1.
  explicit VertexTable(uint32_t sizeHint);

  int IsValid() const { return 1; }
  int Count() const { return static_cast<int>(positions_.size()); }
  uint32_t Capacity() const { return capacity_; }
  uint32_t HashSize() const { return chains_.Size(); }
  uint32_t BucketOf(const Vec3& p) const;

  // Index of the most recent stored vertex within 1e-06 of p in p's bucket,
  // or a new vertex. The bucket comes from the exact bytes, so points within
  // the tolerance but with other bits usually stay apart.
  int FindOrAdd(const Vec3& p);

  // Records triangle t in v's list (once); 1, or -1 for a bad v.
  int AddTriangle(int t, int v);

  // First node of v's triangle list (most recent first), -1 when empty or bad.
  int32_t TrianglesOf(int v) const;
  const IndexNode& Node(int32_t node) const { return nodes_[node]; }

  int Position(int v, Vec3& d) const;
  const Vec3& At(int v) const { return positions_[v]; }
  void Corners(const int32_t triple[3], CornerTriple& c) const;

 private:
  std::vector<Vec3> positions_;
  std::vector<int32_t> triangleHeads_;
  std::vector<IndexNode> nodes_;
  BucketChains chains_;
  uint32_t capacity_;
};

}  // namespace zorvex
