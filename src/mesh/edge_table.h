// Store of the edges of one object as vertex-index pairs, each stored once
// whatever its direction, with the two triangles that meet there and a
// feature mark.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mesh/hash_chains.h"
#include "mesh/low_vertex_index.h"

namespace zorvex {

using IndexPair = std::array<int32_t, 2>;

class EdgeTable {
 public:
  // Reported capacity 3n and 3n buckets; a hint of 0 acts as 1. Closed
  // surfaces of n triangles have 3n/2 edges: room for those is taken at once.
  explicit EdgeTable(uint32_t sizeHint);
  // The same figures, with room taken for expectedEdges only.
  EdgeTable(uint32_t sizeHint, uint64_t expectedEdges);

  int IsValid() const { return 1; }
  int Count() const { return static_cast<int>(vertices_.size()); }
  uint32_t Capacity() const { return capacity_; }
  // The bucket count and byte-hash bucket of the table's chained form; the
  // lookup goes through the index of lowest vertices, where only exact pairs match.
  uint32_t HashSize() const { return hashSize_; }
  uint32_t BucketOf(int32_t a, int32_t b) const;

  int FindOrAdd(int32_t a, int32_t b);
  // Gives back the lookup index once the object is complete; a later lookup
  // builds it again.
  void ReleaseIndex() { index_.Clear(); }
  // Slot 0 when empty, else slot 1 (overwritten; there is no duplicate check).
  int AddTriangle(int t, int e);

  const IndexPair& Vertices(int e) const { return vertices_[e]; }
  const IndexPair& Triangles(int e) const { return triangles_[e]; }
  void Mark(int e) { flags_[e] |= 1u; }
  int IsMarked(int e) const { return flags_[e] & 1; }

 private:
  void RestoreIndex();

  std::vector<IndexPair> vertices_;
  std::vector<IndexPair> triangles_;
  std::vector<uint8_t> flags_;
  LowVertexIndex<int32_t> index_;
  uint32_t hashSize_;
  uint32_t capacity_;
};

}  // namespace zorvex
