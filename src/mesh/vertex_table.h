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
  //
  // The bucket function is weak and fixed (which points merge depends on
  // it), so a file can put every point into one bucket. A bucket whose chain
  // grows long is therefore also indexed by a grid of cells four times the
  // tolerance wide: the points within the tolerance of p lie in p's cell or
  // the neighbours it is near, and the most recent of them in p's bucket is
  // the one the chain walk would have found.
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
  struct CellKey {
    uint32_t bucket;
    int64_t cell[3];
    bool operator==(const CellKey&) const = default;
  };
  // The cell of a slot is that of its head's position, so a slot holds no
  // more than the head and the bucket: a flooded bucket's grid costs 8
  // bytes a slot instead of 40.
  struct CellSlot {
    int32_t head = -1;  // the most recent vertex of the cell; -1: a free slot
    uint32_t bucket = 0;
  };

  int FindInGrid(const Vec3& p, uint32_t bucket) const;
  void IndexBucket(uint32_t bucket);
  void AddToGrid(int32_t vertex, uint32_t bucket);
  // The slot of key: its own, or the free one where it would go.
  size_t SlotOf(const CellKey& key) const;
  CellKey KeyOf(const CellSlot& slot) const;

  std::vector<Vec3> positions_;
  std::vector<int32_t> triangleHeads_;
  std::vector<IndexNode> nodes_;
  BucketChains chains_;
  Remainder bucketRemainder_;
  uint32_t capacity_;
  // The grid of the long chains: for each bucket and cell the most recent
  // vertex there, and for each vertex the one before it in its cell.
  std::vector<uint8_t> gridded_;
  std::vector<CellSlot> cells_;  // open addressing, a power of two long
  size_t cellsUsed_ = 0;
  std::vector<int32_t> cellNext_;
};

}  // namespace zorvex
