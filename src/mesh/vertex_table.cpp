#include "mesh/vertex_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace zorvex {

namespace {
uint32_t EffectiveHint(uint32_t n) { return n == 0 ? 1 : n; }

// A chain walk longer than this switches the bucket to the grid.
constexpr int kLongChain = 8;
// Four times the tolerance: a coordinate within the tolerance of x lies
// within a quarter cell of it, so besides x's own cell only the neighbour on
// the near side can hold one, and only when x sits near that side (the
// margins below leave room for any rounding).
constexpr double kCell = 4e-06;
constexpr double kNearLow = 0.3;
constexpr double kNearHigh = 0.7;
// Past this cell number a coordinate's neighbours within the tolerance are
// only itself (the spacing of doubles there is far above the tolerance), so
// its exact bits serve as its cell. Sharing a cell number with another
// coordinate would cost a comparison, never a match.
constexpr double kLargestCell = 4.0e18;

// The cell of v, and the neighbouring cells (-1, 0 or 1 from it) that may
// hold a coordinate within the tolerance of v.
int64_t CellOf(double v, int& low, int& high) {
  // Cells are centred on the multiples of kCell, so that round coordinates
  // sit in the middle of theirs and need no neighbour.
  double scaled = v / kCell + 0.5;
  double cell = std::floor(scaled);
  low = high = 0;
  if (!(std::fabs(cell) < kLargestCell)) {
    int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  }
  double within = scaled - cell;
  if (within < kNearLow) low = -1;
  if (within > kNearHigh) high = 1;
  return static_cast<int64_t>(cell);
}

// A key per process, so that no file can be crafted to collide in the grid
// as it can in the fixed buckets.
uint64_t ProcessKey() {
  static const uint64_t key = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }();
  return key;
}

uint64_t HashCell(uint32_t bucket, const int64_t (&cell)[3]) {
  uint64_t h = MixBits(ProcessKey() ^ bucket);
  for (int64_t c : cell) h = MixBits(h ^ static_cast<uint64_t>(c));
  return h;
}
}  // namespace

VertexTable::CellKey VertexTable::KeyOf(const CellSlot& slot) const {
  const Vec3& p = positions_[slot.head];
  int low, high;
  return {slot.bucket, {CellOf(p.x, low, high), CellOf(p.y, low, high), CellOf(p.z, low, high)}};
}

size_t VertexTable::SlotOf(const CellKey& key) const {
  size_t mask = cells_.size() - 1;
  for (size_t i = HashCell(key.bucket, key.cell) & mask;; i = (i + 1) & mask) {
    const CellSlot& slot = cells_[i];
    if (slot.head < 0 || (slot.bucket == key.bucket && KeyOf(slot) == key)) return i;
  }
}

VertexTable::VertexTable(uint32_t sizeHint)
    : chains_((2u * EffectiveHint(sizeHint) * 7u) / 10u),
      bucketRemainder_(chains_.Size()),
      capacity_(2u * EffectiveHint(sizeHint)) {}

int VertexTable::FindInGrid(const Vec3& p, uint32_t bucket) const {
  const double coordinates[3] = {p.x, p.y, p.z};
  int64_t center[3];
  int low[3], high[3];
  for (int k = 0; k < 3; ++k) {
    // A coordinate that is not finite is within the tolerance of nothing.
    if (!std::isfinite(coordinates[k])) return -1;
    center[k] = CellOf(coordinates[k], low[k], high[k]);
  }
  // A bucket of points that are not finite has no cells at all.
  if (cells_.empty()) return -1;
  int found = -1;
  CellKey key{bucket, {}};
  for (int dx = low[0]; dx <= high[0]; ++dx)
    for (int dy = low[1]; dy <= high[1]; ++dy)
      for (int dz = low[2]; dz <= high[2]; ++dz) {
        key.cell[0] = center[0] + dx;
        key.cell[1] = center[1] + dy;
        key.cell[2] = center[2] + dz;
        for (int32_t i = cells_[SlotOf(key)].head; i > found; i = cellNext_[i])
          if (Vec3Equal(positions_[i], p)) found = i;
      }
  return found;
}

void VertexTable::AddToGrid(int32_t vertex, uint32_t bucket) {
  const Vec3& p = positions_[vertex];
  if (cellNext_.size() < positions_.size()) cellNext_.resize(positions_.size(), -1);
  // Such a point is never found, so it needs no cell.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  int low, high;
  CellKey key{bucket, {CellOf(p.x, low, high), CellOf(p.y, low, high), CellOf(p.z, low, high)}};
  // At most half full, so that probes stay short.
  if (2 * (cellsUsed_ + 1) > cells_.size()) {
    std::vector<CellSlot> old(std::max<size_t>(64, 2 * cells_.size()));
    old.swap(cells_);
    for (const CellSlot& slot : old)
      if (slot.head >= 0) cells_[SlotOf(KeyOf(slot))] = slot;
  }
  CellSlot& slot = cells_[SlotOf(key)];
  if (slot.head < 0) {
    slot.bucket = bucket;
    ++cellsUsed_;
  }
  cellNext_[vertex] = slot.head;
  slot.head = vertex;
}

void VertexTable::IndexBucket(uint32_t bucket) {
  if (gridded_.empty()) gridded_.assign(chains_.Size(), 0);
  gridded_[bucket] = 1;
  // Oldest first, so that every cell lists its vertices most recent first.
  std::vector<int32_t> chain;
  for (int32_t i = chains_.Head(bucket); i >= 0; i = chains_.Next(i)) chain.push_back(i);
  for (auto i = chain.rbegin(); i != chain.rend(); ++i) AddToGrid(*i, bucket);
}

uint32_t VertexTable::BucketOf(const Vec3& p) const {
  uint32_t h = HashDouble(0, p.x, bucketRemainder_);
  h = HashDouble(h, p.y, bucketRemainder_);
  return HashDouble(h, p.z, bucketRemainder_);
}

int VertexTable::FindOrAdd(const Vec3& p) {
  uint32_t b = BucketOf(p);
  bool gridded = !gridded_.empty() && gridded_[b];
  // The chain walk's answer is the most recent match anywhere in the
  // bucket, which is what the grid finds.
  if (gridded) {
    int found = FindInGrid(p, b);
    if (found >= 0) return found;
  } else {
    int steps = 0;
    for (int32_t i = chains_.Head(b); i >= 0; i = chains_.Next(i)) {
      if (Vec3Equal(positions_[i], p)) return i;
      if (++steps == kLongChain) {
        IndexBucket(b);
        gridded = true;
        int found = FindInGrid(p, b);
        if (found >= 0) return found;
        break;
      }
    }
  }
  int index = Count();
  // The reported capacity grows by 10 slots; the storage underneath grows geometrically.
  if (static_cast<uint32_t>(index) >= capacity_) capacity_ += 10;
  positions_.push_back(p);
  triangleHeads_.push_back(-1);
  chains_.Push(index, b);
  if (gridded) AddToGrid(index, b);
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
