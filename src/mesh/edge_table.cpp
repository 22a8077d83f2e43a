#include "mesh/edge_table.h"

#include <utility>

namespace zorvex {

namespace {

uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }

IndexPair SortedKey(int32_t a, int32_t b) { return a > b ? IndexPair{b, a} : IndexPair{a, b}; }

}  // namespace

EdgeTable::EdgeTable(uint32_t sizeHint)
    : chains_(3u * EffectiveHint(sizeHint)), capacity_(3u * EffectiveHint(sizeHint)) {}

uint32_t EdgeTable::BucketOf(int32_t a, int32_t b) const {
  IndexPair k = SortedKey(a, b);
  uint32_t size = chains_.Size();
  return HashInt(HashInt(0, k[0], size), k[1], size);
}

int EdgeTable::FindOrAdd(int32_t a, int32_t b) {
  IndexPair key = SortedKey(a, b);
  uint32_t h = BucketOf(a, b);
  for (int32_t i = chains_.Head(h); i >= 0; i = chains_.Next(i)) {
    const IndexPair& v = vertices_[i];
    if (SortedKey(v[0], v[1]) == key) return i;
  }
  int index = Count();
  if (static_cast<uint32_t>(index) >= capacity_) capacity_ += 10;
  vertices_.push_back({a, b});
  triangles_.push_back({-1, -1});
  flags_.push_back(0);
  chains_.Push(index, h);
  return index;
}

int EdgeTable::AddTriangle(int t, int e) {
  if (e < 0 || e >= Count()) return -1;
  IndexPair& slots = triangles_[e];
  if (slots[0] == -1)
    slots[0] = t;
  else
    slots[1] = t;
  return 1;
}

}  // namespace zorvex
