#include "mesh/vertex_table.h"

namespace zorvex {

namespace {
uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }
}  // namespace

VertexTable::VertexTable(uint32_t sizeHint)
    : chains_((2u * EffectiveHint(sizeHint) * 7u) / 10u), capacity_(2u * EffectiveHint(sizeHint)) {}

uint32_t VertexTable::BucketOf(const Vec3& p) const {
  uint32_t size = chains_.Size();
  uint32_t h = HashDouble(0, p.x, size);
  h = HashDouble(h, p.y, size);
  return HashDouble(h, p.z, size);
}

int VertexTable::FindOrAdd(const Vec3& p) {
  uint32_t b = BucketOf(p);
  for (int32_t i = chains_.Head(b); i >= 0; i = chains_.Next(i))
    if (Vec3Equal(positions_[i], p)) return i;
  int index = Count();
  // The reported capacity grows by 10 slots; the storage underneath grows geometrically.
  if (static_cast<uint32_t>(index) >= capacity_) capacity_ += 10;
  positions_.push_back(p);
  triangleHeads_.push_back(-1);
  chains_.Push(index, b);
  return index;
}

int VertexTable::AddTriangle(int t, int v) {
  if (v < 0 || v >= Count()) return -1;
  // Triangles are registered in increasing index order (a repeated triangle
  // is already on all its vertices), so each list falls from its head and the
  // duplicate walk can stop at the first smaller index.
  for (int32_t n = triangleHeads_[v]; n >= 0 && nodes_[n].value >= t; n = nodes_[n].next)
    if (nodes_[n].value == t) return 1;
  nodes_.push_back({t, triangleHeads_[v]});
  triangleHeads_[v] = static_cast<int32_t>(nodes_.size() - 1);
  return 1;
}

int32_t VertexTable::TrianglesOf(int v) const {
  if (v < 0 || v >= Count()) return -1;
  return triangleHeads_[v];
}

int VertexTable::Position(int v, Vec3& d) const {
  if (v < 0 || v >= Count()) return -1;
  d = positions_[v];
  return 0;
}

void VertexTable::Corners(const int32_t triple[3], CornerTriple& c) const {
  for (int k = 0; k < 3; ++k) Position(triple[k], c[k]);
}

}  // namespace zorvex
