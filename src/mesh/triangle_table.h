// Store of the triangles of one object as vertex-index triples, each stored
// once whatever its winding, with the edge triple the intake gives it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mesh/hash_chains.h"
#include "mesh/low_vertex_index.h"

namespace zorvex {

using IndexTriple = std::array<int32_t, 3>;

class TriangleTable {
 public:
  // Room for n triangles (reported capacity n, 2n buckets); a hint of 0 acts as 1.
  explicit TriangleTable(uint32_t sizeHint);

  int IsValid() const { return 1; }
  int Count() const { return static_cast<int>(vertices_.size()); }
  uint32_t Capacity() const { return capacity_; }
  // The bucket count and byte-hash bucket of the table's chained form. The
  // lookup itself goes through the index of lowest vertices: only exact keys
  // match, so the hashing never shows in what the table holds.
  uint32_t HashSize() const { return hashSize_; }
  uint32_t BucketOf(int32_t a, int32_t b, int32_t c) const;

  // Index of the triangle with the same set of vertex indices, or a new one
  // stored in the order given.
  int FindOrAdd(int32_t a, int32_t b, int32_t c);
  // A triangle the caller knows is not stored yet (one of its edges is new):
  // stored without comparing it to any other.
  int AddNew(int32_t a, int32_t b, int32_t c);
  int SetEdges(int32_t e0, int32_t e1, int32_t e2, int t);
  // Gives back the lookup index once the object is complete; a later lookup
  // builds it again.
  void ReleaseIndex() { index_.Clear(); }
  // Swaps the first two vertex indices; the edge triple is left as it was.
  int Flip(int t);

  const IndexTriple& Vertices(int t) const { return vertices_[t]; }
  const IndexTriple& Edges(int t) const { return edges_[t]; }

 private:
  int Store(int32_t a, int32_t b, int32_t c, const IndexTriple& key);
  void RestoreIndex();

  std::vector<IndexTriple> vertices_;
  std::vector<IndexTriple> edges_;
  LowVertexIndex<IndexTail> index_;
  uint32_t hashSize_;
  uint32_t capacity_;
};

}  // namespace zorvex
