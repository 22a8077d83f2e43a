#include "mesh/triangle_table.h"

#include <utility>

namespace zorvex {

namespace {

uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }

IndexTriple SortedKey(int32_t a, int32_t b, int32_t c) {
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return {a, b, c};
}

}  // namespace

TriangleTable::TriangleTable(uint32_t sizeHint)
    : chains_(2u * EffectiveHint(sizeHint)), capacity_(EffectiveHint(sizeHint)) {}

uint32_t TriangleTable::BucketOf(int32_t a, int32_t b, int32_t c) const {
  IndexTriple k = SortedKey(a, b, c);
  uint32_t size = chains_.Size();
  uint32_t h = HashInt(0, k[0], size);
  h = HashInt(h, k[1], size);
  return HashInt(h, k[2], size);
}

int TriangleTable::FindOrAdd(int32_t a, int32_t b, int32_t c) {
  IndexTriple key = SortedKey(a, b, c);
  uint32_t h = BucketOf(a, b, c);
  for (int32_t i = chains_.Head(h); i >= 0; i = chains_.Next(i)) {
    const IndexTriple& v = vertices_[i];
    if (SortedKey(v[0], v[1], v[2]) == key) return i;
  }
  int index = Count();
  if (static_cast<uint32_t>(index) >= capacity_) capacity_ += 10;
  vertices_.push_back({a, b, c});
  edges_.push_back({-1, -1, -1});
  chains_.Push(index, h);
  return index;
}

int TriangleTable::SetEdges(int32_t e0, int32_t e1, int32_t e2, int t) {
  if (t < 0 || t >= Count()) return -1;
  edges_[t] = {e0, e1, e2};
  return 1;
}

int TriangleTable::Flip(int t) {
  if (t < 0 || t >= Count()) return -1;
  std::swap(vertices_[t][0], vertices_[t][1]);
  return 0;
}

}  // namespace zorvex
