#include "process/normals.h"

#include <cmath>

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
  double threshold = std::cos(angle / 57.29577951308232);
  quick_ = true;
  lower_ = threshold - kCosineMargin;
  upper_ = threshold + kCosineMargin;
}

AngleTest::Verdict AngleTest::Quick(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const {
  if (!quick_) return kUndecided;
  // The cosine exactly as Vec3Angle forms it.
  double p = lengthA * lengthB;
  if (p == 0) return kUndecided;
  double c = Vec3Dot(a, b) / p;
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

TriangleNormals::TriangleNormals(const VertexTable& vertices, const TriangleTable& triangles) {
  int count = triangles.Count();
  normals_.resize(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    Normal& n = normals_[static_cast<size_t>(t)];
    NormalOf(vertices, triangles.Vertices(t), n.normal);
    n.length = Vec3Length(n.normal);
  }
}

NormalSmoother::NormalSmoother(const VertexTable& vertices, const TriangleTable& triangles, double angle)
    : vertices_(vertices), triangles_(triangles), normals_(vertices, triangles), test_(angle) {}

NormalSmoother::NormalSmoother(const VertexTable& vertices, const TriangleTable& triangles,
                               const std::vector<uint32_t>& groups)
    : vertices_(vertices), triangles_(triangles), normals_(vertices, triangles), test_(0), groups_(&groups) {}

void NormalSmoother::Corners(int t, Vec3 out[3]) const {
  const IndexTriple& triple = triangles_.Vertices(t);
  const Vec3& own = normals_.Of(t);
  double ownLength = normals_.LengthOf(t);
  const uint32_t ownGroups = groups_ ? (*groups_)[static_cast<size_t>(t)] : 0;
  for (int k = 0; k < 3; ++k) {
    out[k] = Vec3{};
    for (int32_t node = vertices_.TrianglesOf(triple[k]); node >= 0; node = vertices_.Node(node).next) {
      int32_t other = vertices_.Node(node).value;
      const Vec3& neighbour = normals_.Of(other);
      bool shares = groups_ ? other == t || (ownGroups & (*groups_)[static_cast<size_t>(other)]) != 0
                            : test_.Below(own, ownLength, neighbour, normals_.LengthOf(other));
      if (shares) Vec3Add(out[k], out[k], neighbour);
    }
    Vec3Normalize(out[k]);
  }
}

const std::vector<uint32_t>* SmoothingGroupsToHonour(const ObjectAppearance* look, const Settings& settings) {
  if (look == nullptr || look->smoothingGroups.empty() || settings.smoothAngleGiven) return nullptr;
  return &look->smoothingGroups;
}

}  // namespace zorvex
