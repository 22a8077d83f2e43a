#include "mesh/edge_table.h"

#include <utility>

namespace zorvex {

namespace {

// A hint of 0 acts as 1, and so does a bucket count that wrapped to 0.
uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }

IndexPair SortedKey(int32_t a, int32_t b) { return a > b ? IndexPair{b, a} : IndexPair{a, b}; }

uint64_t KeyHash(const IndexPair& k) {
  return MixBits(static_cast<uint64_t>(static_cast<uint32_t>(k[0])) << 32 | static_cast<uint32_t>(k[1]));
}

uint64_t ClosedSurfaceEdges(uint32_t hint) { return uint64_t{EffectiveHint(hint)} * 3 / 2; }

}  // namespace

EdgeTable::EdgeTable(uint32_t sizeHint) : EdgeTable(sizeHint, ClosedSurfaceEdges(sizeHint)) {}

EdgeTable::EdgeTable(uint32_t sizeHint, uint64_t expectedEdges)
    : slots_(expectedEdges),
      hashSize_(EffectiveHint(3u * EffectiveHint(sizeHint))),
      capacity_(3u * EffectiveHint(sizeHint)) {
  vertices_.reserve(static_cast<size_t>(expectedEdges));
  triangles_.reserve(static_cast<size_t>(expectedEdges));
  flags_.reserve(static_cast<size_t>(expectedEdges));
}

uint32_t EdgeTable::BucketOf(int32_t a, int32_t b) const {
  IndexPair k = SortedKey(a, b);
  uint32_t size = hashSize_;
  return HashInt(HashInt(0, k[0], size), k[1], size);
}

uint64_t EdgeTable::HashOf(int e) const {
  const IndexPair& v = vertices_[static_cast<size_t>(e)];
  return KeyHash(SortedKey(v[0], v[1]));
}

int EdgeTable::FindOrAdd(int32_t a, int32_t b) {
  IndexPair key = SortedKey(a, b);
  size_t slot = 0;
  int32_t found = slots_.Find(KeyHash(key), [&](int32_t i) {
    const IndexPair& v = vertices_[static_cast<size_t>(i)];
    return SortedKey(v[0], v[1]) == key;
  }, slot);
  if (found >= 0) return found;
  int index = Count();
  if (static_cast<uint32_t>(index) >= capacity_) capacity_ += 10;
  vertices_.push_back({a, b});
  triangles_.push_back({-1, -1});
  flags_.push_back(0);
  slots_.Insert(slot, index, [this](int e) { return HashOf(e); });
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
