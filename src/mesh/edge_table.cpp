/*
 * Stores edges in parallel vectors (vertex pair, two triangle slots, flag), numbered in the order
 * they are added. index_ maps the unordered vertex pair to the edge number, so FindOrAdd returns
 * the same edge for (a, b) and (b, a). AddTriangle fills the triangle slots of an existing edge.
 */
#include "mesh/edge_table.h"

#include <algorithm>
#include <utility>

namespace zorvex {

namespace {

// A hint of 0 acts as 1, and so does a bucket count that wrapped to 0.
uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }

// For a hint of 1000, this gives 1500 expected edges.
uint64_t ClosedSurfaceEdges(uint32_t hint) { return uint64_t{EffectiveHint(hint)} * 3 / 2; }

}  // namespace

EdgeTable::EdgeTable(uint32_t sizeHint) : EdgeTable(sizeHint, ClosedSurfaceEdges(sizeHint)) {}

// A closed surface has a third as many vertices as edges.
EdgeTable::EdgeTable(uint32_t sizeHint, uint64_t expectedEdges)
    : index_(static_cast<size_t>(expectedEdges), static_cast<size_t>(expectedEdges / 3 + 1)),
      hashSize_(EffectiveHint(3u * EffectiveHint(sizeHint))),
      capacity_(3u * EffectiveHint(sizeHint)) {
  vertices_.reserve(static_cast<size_t>(expectedEdges));
  triangles_.reserve(static_cast<size_t>(expectedEdges));
  flags_.reserve(static_cast<size_t>(expectedEdges));
}

uint32_t EdgeTable::BucketOf(int32_t a, int32_t b) const {
  // Ordering the pair gives (a, b) and (b, a) one bucket.
  if (a > b) std::swap(a, b);
  uint32_t size = hashSize_;
  return HashInt(HashInt(0, a, size), b, size);
}

void EdgeTable::RestoreIndex() {
  // Rebuilds the index from the stored pairs only when it is empty.
  if (!index_.Empty()) return;
  for (const IndexPair& v : vertices_) {
    auto [low, high] = std::minmax(v[0], v[1]);
    index_.Add(low, high);
  }
}

int EdgeTable::FindOrAdd(int32_t a, int32_t b) {
  RestoreIndex();
  auto [low, high] = std::minmax(a, b);
  int32_t found = index_.Find(low, high);
  if (found >= 0) return found;
  int edge = Count();
  // capacity_ is only a count here and grows in steps of 10; the vectors grow on their own.
  if (static_cast<uint32_t>(edge) >= capacity_) capacity_ += 10;
  // The edge keeps the orientation it was given, while the index key is the min/max pair.
  vertices_.push_back({a, b});
  triangles_.push_back({-1, -1});
  flags_.push_back(0);
  index_.Add(low, high);
  return edge;
}

int EdgeTable::AddTriangle(int t, int e) {
  if (e < 0 || e >= Count()) return -1;
  IndexPair& slots = triangles_[e];
  // The first triangle takes slot 0 and any later one takes slot 1, so a third overwrites the
  // second.
  if (slots[0] == -1)
    slots[0] = t;
  else
    slots[1] = t;
  return 1;
}

}  // namespace zorvex
