// Store of the edges of one object as vertex-index pairs, each stored once
// whatever its direction, with the two triangles that meet there and a
// feature mark.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mesh/hash_chains.h"

namespace zorvex {

using IndexPair = std::array<int32_t, 2>;

class EdgeTable {
 public:
  // Room for 3n edges and 3n buckets; a hint of 0 acts as 1.
  explicit EdgeTable(uint32_t sizeHint);

  int IsValid() const { return 1; }
  int Count() const { return static_cast<int>(vertices_.size()); }
  uint32_t Capacity() const { return capacity_; }
  uint32_t HashSize() const { return chains_.Size(); }
  uint32_t BucketOf(int32_t a, int32_t b) const;

  int FindOrAdd(int32_t a, int32_t b);
  // Slot 0 when empty, else slot 1 (overwritten; there is no duplicate check).
  int AddTriangle(int t, int e);

  const IndexPair& Vertices(int e) const { return vertices_[e]; }
  const IndexPair& Triangles(int e) const { return triangles_[e]; }
  void Mark(int e) { flags_[e] |= 1u; }
  int IsMarked(int e) const { return static_cast<int>(flags_[e] & 1u); }

 private:
  std::vector<IndexPair> vertices_;
  std::vector<IndexPair> triangles_;
  std::vector<uint32_t> flags_;
  BucketChains chains_;
  uint32_t capacity_;
};

}  // namespace zorvex
