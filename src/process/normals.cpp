/*
 * Computes triangle normals and the smoothed normal at each triangle corner. AngleTest compares
 * the angle between two normals with a threshold in degrees; it settles most pairs by their cosine
 * and falls back to Vec3Angle near the threshold. TriangleNormals computes every normal and its
 * length once. NormalSmoother reads them to sum, at each corner, the neighbours within the angle
 * or sharing a smoothing group, and caches per-vertex results for vertices of many triangles.
 * SmoothedNormals does the angle sum alone and recomputes each neighbour's normal on every call.
 */
#include "process/normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace zorvex {

namespace {

void NormalOf(const VertexTable& vertices, const IndexTriple& triple, Vec3& n) {
  CornerTriple corners;
  vertices.Corners(triple.data(), corners);
  TriangleNormal(corners, n);
}

// Far wider than the few units in the last place by which acos, the degree
// factor and cos can miss: acos changes at least as fast as its argument, so
// a cosine this far from the threshold's is an angle clearly on one side.
constexpr double kCosineMargin = 1e-9;

}  // namespace

// Each corner sums the normals of the triangles listed at its vertex whose angle to this
// triangle's normal is below angle, then normalizes. This triangle takes part only through that
// list.
void SmoothedNormals(const VertexTable& vertices, const TriangleTable& triangles, const IndexTriple& triple,
                     Vec3 out[3], double angle) {
  Vec3 own;
  NormalOf(vertices, triple, own);
  for (int k = 0; k < 3; ++k) {
    out[k] = Vec3{};
    for (int32_t node = vertices.TrianglesOf(triple[k]); node >= 0; node = vertices.Node(node).next) {
      Vec3 neighbour;
      NormalOf(vertices, triangles.Vertices(vertices.Node(node).value), neighbour);
      if (Vec3Angle(own, neighbour) < angle) Vec3Add(out[k], out[k], neighbour);
    }
    Vec3Normalize(out[k]);
  }
}

AngleTest::AngleTest(double angle) : angle_(angle) {
  // Outside (0, 180) every decision goes the exact way; NaN fails the test too.
  if (!(angle > 0 && angle < 180)) return;
  // The cosine of the threshold; a larger cosine means a smaller angle. The margin widens it into
  // a band where Quick gives no verdict.
  double threshold = std::cos(angle / 57.29577951308232);
  quick_ = true;
  lower_ = threshold - kCosineMargin;
  upper_ = threshold + kCosineMargin;
}

AngleTest::Verdict AngleTest::Quick(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const {
  if (!quick_) return kUndecided;
  // The cosine exactly as Vec3Angle forms it.
  double p = lengthA * lengthB;
  // A zero length leaves no cosine to form, so the exact test decides.
  if (p == 0) return kUndecided;
  double c = Vec3Dot(a, b) / p;
  // A cosine clearly above the threshold's means an angle clearly below it; one clearly under
  // means an angle of at least the threshold.
  if (c > upper_) return kBelow;
  if (c < lower_) return kAtLeast;
  return kUndecided;  // also NaN
}

bool AngleTest::Below(const Vec3& a, const Vec3& b) const {
  return Below(a, Vec3Length(a), b, Vec3Length(b));
}

bool AngleTest::Below(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const {
  Verdict v = Quick(a, lengthA, b, lengthB);
  if (v != kUndecided) return v == kBelow;
  return Vec3Angle(a, b) < angle_;
}

bool AngleTest::AtLeast(const Vec3& a, const Vec3& b) const {
  return AtLeast(a, Vec3Length(a), b, Vec3Length(b));
}

bool AngleTest::AtLeast(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const {
  Verdict v = Quick(a, lengthA, b, lengthB);
  if (v != kUndecided) return v == kAtLeast;
  return std::fabs(Vec3Angle(a, b)) >= angle_;
}

// Normal and length of every triangle, computed once so that each corner test reuses them instead
// of recomputing both per neighbour.
TriangleNormals::TriangleNormals(const VertexTable& vertices, const TriangleTable& triangles) {
  int count = triangles.Count();
  normals_.resize(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    Normal& n = normals_[static_cast<size_t>(t)];
    NormalOf(vertices, triangles.Vertices(t), n.normal);
    n.length = Vec3Length(n.normal);
  }
}

namespace {

// Raw bit patterns of a normal, so sorting and equality are exact: +0 and -0 differ, and identical
// bits always meet.
struct NormalBits {
  uint64_t x, y, z;
  auto operator<=>(const NormalBits&) const = default;
};

NormalBits BitsOf(const Vec3& n) {
  return {std::bit_cast<uint64_t>(n.x), std::bit_cast<uint64_t>(n.y), std::bit_cast<uint64_t>(n.z)};
}

}  // namespace

// The finished corner normals of one vertex of many triangles: by the bits
// of the asking triangle's normal (exact), or by the cell it points into.
struct NormalSmoother::CrowdedVertex {
  bool grouped = false;
  std::vector<std::pair<NormalBits, Vec3>> byNormal;  // sorted
  std::vector<std::pair<int, Vec3>> byCell;           // sorted
};

// Held behind a pointer, so the const Crowded can fill it on first use.
struct NormalSmoother::CrowdedMap {
  std::unordered_map<int, CrowdedVertex> vertices;
};

NormalSmoother::NormalSmoother(const VertexTable& vertices, const TriangleTable& triangles, double angle)
    : vertices_(vertices), triangles_(triangles), normals_(vertices, triangles), test_(angle),
      crowded_(std::make_unique<CrowdedMap>()) {
  // Length of each vertex's triangle list, counted once, so Corners picks the direct or the cached
  // path without walking the list.
  triangleCounts_.assign(static_cast<size_t>(vertices.Count()), 0);
  for (int v = 0; v < vertices.Count(); ++v)
    for (int32_t node = vertices.TrianglesOf(v); node >= 0; node = vertices.Node(node).next) ++triangleCounts_[v];
}

// Defined here, where CrowdedMap is complete, as the unique_ptr member's deleter needs.
NormalSmoother::~NormalSmoother() = default;
NormalSmoother::NormalSmoother(NormalSmoother&&) noexcept = default;

// Cube-map cell of a direction. The dominant axis and its sign pick one of six faces, with ties
// going to x, then y. The other two components, divided by that axis, land in [-1, 1] and are each
// cut into kCellsPerSide bins: -1 gives bin 0, and 1 would give side, which the clamp brings to
// side - 1. Zero and non-finite normals share the one extra cell 6 * side * side.
int NormalSmoother::CellOf(const Vec3& n) {
  constexpr int side = kCellsPerSide;
  constexpr int other = 6 * side * side;
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return other;
  double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  double top = std::max(ax, std::max(ay, az));
  if (top == 0) return other;
  int face;
  double a, b;
  if (ax >= ay && ax >= az) {
    face = n.x > 0 ? 0 : 1;
    a = n.y / top;
    b = n.z / top;
  } else if (ay >= az) {
    face = n.y > 0 ? 2 : 3;
    a = n.z / top;
    b = n.x / top;
  } else {
    face = n.z > 0 ? 4 : 5;
    a = n.x / top;
    b = n.y / top;
  }
  auto index = [](double c) { return std::clamp(static_cast<int>(std::floor((c + 1) * 0.5 * side)), 0, side - 1); };
  return (face * side + index(a)) * side + index(b);
}

// The corner normal for a triangle whose normal is own: the normalized sum of v's listed normals
// below the angle from own. It depends only on own and its length, which is what lets Crowded
// share results.
void NormalSmoother::SumAround(int v, const Vec3& own, double ownLength, Vec3& out) const {
  out = Vec3{};
  for (int32_t node = vertices_.TrianglesOf(v); node >= 0; node = vertices_.Node(node).next) {
    int32_t other = vertices_.Node(node).value;
    const Vec3& neighbour = normals_.Of(other);
    if (test_.Below(own, ownLength, neighbour, normals_.LengthOf(other))) Vec3Add(out, out, neighbour);
  }
  Vec3Normalize(out);
}

const NormalSmoother::CrowdedVertex& NormalSmoother::Crowded(int v) const {
  auto found = crowded_->vertices.find(v);
  if (found != crowded_->vertices.end()) return found->second;
  CrowdedVertex& crowd = crowded_->vertices[v];
  std::vector<int32_t> around;
  around.reserve(static_cast<size_t>(triangleCounts_[v]));
  for (int32_t node = vertices_.TrianglesOf(v); node >= 0; node = vertices_.Node(node).next)
    around.push_back(vertices_.Node(node).value);

  // Triangles with bit-identical normals get identical sums, so one triangle per distinct normal
  // is kept.
  std::vector<std::pair<NormalBits, int32_t>> distinct;
  distinct.reserve(around.size());
  for (int32_t t : around) distinct.push_back({BitsOf(normals_.Of(t)), t});
  std::sort(distinct.begin(), distinct.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  distinct.erase(std::unique(distinct.begin(), distinct.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 distinct.end());

  // With few triangles or few distinct normals, one exact sum is kept per distinct normal,
  // matching what SumAround gives.
  if (around.size() <= static_cast<size_t>(kExactTriangles) || distinct.size() <= kExactNormals) {
    crowd.byNormal.reserve(distinct.size());
    for (const auto& [bits, t] : distinct) {
      Vec3 sum;
      SumAround(v, normals_.Of(t), normals_.LengthOf(t), sum);
      crowd.byNormal.push_back({bits, sum});
    }
    return crowd;
  }

  // Otherwise triangles are pooled by cube cell, and each cell's representative is tested against
  // every other cell's. The work then grows with the square of the cells, not of the triangles,
  // and all corners in one cell get the same normal.
  crowd.grouped = true;
  struct Group {
    int cell;
    int32_t first;  // the triangle whose normal speaks for the group
    Vec3 sum;
  };
  std::vector<Group> groups;
  std::unordered_map<int, size_t> groupOfCell;
  for (int32_t t : around) {
    const Vec3& n = normals_.Of(t);
    int cell = CellOf(n);
    // try_emplace stores the next group index only when the cell is new, and that is when a group
    // is appended.
    auto [slot, added] = groupOfCell.try_emplace(cell, groups.size());
    if (added) groups.push_back({cell, t, Vec3{}});
    Group& group = groups[slot->second];
    Vec3Add(group.sum, group.sum, n);
  }
  crowd.byCell.reserve(groups.size());
  for (const Group& g : groups) {
    Vec3 sum;
    for (const Group& h : groups)
      if (test_.Below(normals_.Of(g.first), normals_.LengthOf(g.first), normals_.Of(h.first),
                      normals_.LengthOf(h.first)))
        Vec3Add(sum, sum, h.sum);
    Vec3Normalize(sum);
    crowd.byCell.push_back({g.cell, sum});
  }
  std::sort(crowd.byCell.begin(), crowd.byCell.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return crowd;
}

NormalSmoother::NormalSmoother(const VertexTable& vertices, const TriangleTable& triangles,
                               const std::vector<uint32_t>& groups)
    : vertices_(vertices), triangles_(triangles), normals_(vertices, triangles), test_(0), groups_(&groups) {}

void NormalSmoother::Corners(int t, Vec3 out[3]) const {
  const IndexTriple& triple = triangles_.Vertices(t);
  const Vec3& own = normals_.Of(t);
  double ownLength = normals_.LengthOf(t);
  const uint32_t ownGroups = groups_ ? (*groups_)[static_cast<size_t>(t)] : 0;
  for (int k = 0; k < 3; ++k) {
    if (groups_) {
      out[k] = Vec3{};
      for (int32_t node = vertices_.TrianglesOf(triple[k]); node >= 0; node = vertices_.Node(node).next) {
        int32_t other = vertices_.Node(node).value;
        // A neighbour joins when it shares any group bit: 0b0101 and 0b0100 share one, 0b0010 does
        // not. The triangle itself always joins, even with no groups.
        if (other == t || (ownGroups & (*groups_)[static_cast<size_t>(other)]) != 0)
          Vec3Add(out[k], out[k], normals_.Of(other));
      }
      Vec3Normalize(out[k]);
      continue;
    }
    int v = triple[k];
    // An out-of-range v also takes the direct path; TrianglesOf gives -1 for it, so the walk adds
    // nothing.
    if (v < 0 || v >= static_cast<int>(triangleCounts_.size()) || triangleCounts_[v] <= kDirectTriangles) {
      SumAround(v, own, ownLength, out[k]);
      continue;
    }
    const CrowdedVertex& crowd = Crowded(v);
    if (crowd.grouped) {
      int cell = CellOf(own);
      auto it = std::lower_bound(crowd.byCell.begin(), crowd.byCell.end(), cell,
                                 [](const auto& entry, int c) { return entry.first < c; });
      if (it != crowd.byCell.end() && it->first == cell) {
        out[k] = it->second;
        continue;
      }
    } else {
      NormalBits bits = BitsOf(own);
      auto it = std::lower_bound(crowd.byNormal.begin(), crowd.byNormal.end(), bits,
                                 [](const auto& entry, const NormalBits& b) { return entry.first < b; });
      if (it != crowd.byNormal.end() && it->first == bits) {
        out[k] = it->second;
        continue;
      }
    }
    // Only a triangle missing from its own vertex's list gets here.
    SumAround(v, own, ownLength, out[k]);
  }
}

const std::vector<uint32_t>* SmoothingGroupsToHonour(const ObjectAppearance* look, const Settings& settings) {
  // Groups are used only when the appearance has some and no smoothing angle was given. The
  // pointer refers into look, which must outlive its use.
  if (look == nullptr || look->smoothingGroups.empty() || settings.smoothAngleGiven) return nullptr;
  return &look->smoothingGroups;
}

}  // namespace zorvex
