/*
 * Keeps each triangle once under its sorted vertex triple, so every winding of the same three
 * indices finds one entry, while the stored triple keeps the order first given. FindOrAdd and
 * AddNew first rebuild a released lookup index. Store then appends the vertices, an edge triple of
 * -1 for SetEdges to fill, and the index key, all in step, so index element numbers equal triangle
 * indices.
 */
#include "mesh/triangle_table.h"

#include <utility>

namespace zorvex {

namespace {

// A hint of 0 acts as 1, and so does a bucket count that wrapped to 0.
uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }

// Three compare-swaps sort ascending: (7, 5, 2) becomes (5, 7, 2), then (5, 2, 7), then (2, 5, 7).
IndexTriple SortedKey(int32_t a, int32_t b, int32_t c) {
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return {a, b, c};
}

}  // namespace

TriangleTable::TriangleTable(uint32_t sizeHint)
    : index_(EffectiveHint(sizeHint), EffectiveHint(sizeHint) / 2 + 1), hashSize_(EffectiveHint(2u * EffectiveHint(sizeHint))), capacity_(EffectiveHint(sizeHint)) {
  vertices_.reserve(EffectiveHint(sizeHint));
  edges_.reserve(EffectiveHint(sizeHint));
}

uint32_t TriangleTable::BucketOf(int32_t a, int32_t b, int32_t c) const {
  IndexTriple k = SortedKey(a, b, c);
  uint32_t size = hashSize_;
  uint32_t h = HashInt(0, k[0], size);
  h = HashInt(h, k[1], size);
  return HashInt(h, k[2], size);
}

// Refills the index from vertices_ in triangle order, so its element numbers again match the
// triangle indices.
void TriangleTable::RestoreIndex() {
  if (!index_.Empty()) return;
  for (const IndexTriple& v : vertices_) {
    IndexTriple key = SortedKey(v[0], v[1], v[2]);
    index_.Add(key[0], {key[1], key[2]});
  }
}

int TriangleTable::FindOrAdd(int32_t a, int32_t b, int32_t c) {
  RestoreIndex();
  IndexTriple key = SortedKey(a, b, c);
  int32_t found = index_.Find(key[0], {key[1], key[2]});
  if (found >= 0) return found;
  return Store(a, b, c, key);
}

int TriangleTable::AddNew(int32_t a, int32_t b, int32_t c) {
  RestoreIndex();
  return Store(a, b, c, SortedKey(a, b, c));
}

int TriangleTable::Store(int32_t a, int32_t b, int32_t c, const IndexTriple& key) {
  int index = Count();
  if (static_cast<uint32_t>(index) >= capacity_) capacity_ += 10;
  vertices_.push_back({a, b, c});
  edges_.push_back({-1, -1, -1});
  index_.Add(key[0], {key[1], key[2]});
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
