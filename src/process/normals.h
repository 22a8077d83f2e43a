// Smoothed corner normals of one triangle.
#pragma once

#include <memory>
#include <cstdint>
#include <vector>

#include "core/settings.h"
#include "mesh/appearance.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"

namespace zorvex {

// out[k]: normalised sum of the normals of the triangles around corner k whose
// normal lies strictly within angle degrees of this triangle's own normal.
void SmoothedNormals(const VertexTable& vertices, const TriangleTable& triangles, const IndexTriple& triple,
                     Vec3 out[3], double angle);

// The decision of Vec3Angle(a, b) against a fixed angle in degrees, bit for
// bit, mostly without acos: the cosine is compared with the threshold's, and
// only within a small margin of it (or for zero, non-finite or odd input) is
// the angle computed exactly.
class AngleTest {
 public:
  explicit AngleTest(double angle);

  // Vec3Angle(a, b) < angle.
  bool Below(const Vec3& a, const Vec3& b) const;
  // The same with Vec3Length(a) and Vec3Length(b) given.
  bool Below(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const;
  // std::fabs(Vec3Angle(a, b)) >= angle.
  bool AtLeast(const Vec3& a, const Vec3& b) const;
  bool AtLeast(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const;

 private:
  enum Verdict { kBelow, kAtLeast, kUndecided };
  Verdict Quick(const Vec3& a, double lengthA, const Vec3& b, double lengthB) const;

  double angle_;
  bool quick_ = false;
  double lower_ = 0;  // cosines below this are at least the angle
  double upper_ = 0;  // cosines above this are below it
};

// The normal of every triangle of an object, computed once (after any
// flips) and shared by every corner, the feature-edge pass and the writers.
class TriangleNormals {
 public:
  TriangleNormals(const VertexTable& vertices, const TriangleTable& triangles);
  // TriangleNormal of triangle t's corners.
  const Vec3& Of(int t) const { return normals_[static_cast<size_t>(t)].normal; }
  // Vec3Length of that normal (not always exactly 1).
  double LengthOf(int t) const { return normals_[static_cast<size_t>(t)].length; }

 private:
  struct Normal {
    Vec3 normal;
    double length;
  };
  std::vector<Normal> normals_;
};

// SmoothedNormals of triangle t over precomputed normals: the same sums in
// the same order, so the same bits.
//
// A corner's sum depends only on its vertex and on the bits of its own
// triangle's normal, so around a vertex of many triangles the sum is formed
// once per distinct normal and kept: a fan of k triangles of one normal (or
// of a few) costs O(k), not O(k^2). The results stay those of the plain
// walk for every vertex of up to kExactTriangles triangles, and above that
// whenever its triangles have at most kExactNormals distinct normals.
// Otherwise (a vertex of more than kExactTriangles triangles with more
// distinct normals) the triangles are grouped by the cell of a fixed cube
// map of kCellsPerSide x kCellsPerSide cells per face that their normal
// points into: a group takes part in another's sum when the first normal (in
// list order) of the one lies within the angle of the first normal of the
// other; its sum is its normals added in list order, and the groups' sums
// are added in the order of their first triangles. That costs O(k + G^2)
// for G <= 6 * kCellsPerSide^2 groups.
class NormalSmoother {
 public:
  static constexpr int kExactTriangles = 4096;
  static constexpr size_t kExactNormals = 64;
  static constexpr int kCellsPerSide = 32;
  // Vertices of at most this many triangles are summed afresh per corner.
  static constexpr int kDirectTriangles = 32;

  NormalSmoother(const VertexTable& vertices, const TriangleTable& triangles, double angle);
  ~NormalSmoother();
  NormalSmoother(NormalSmoother&&) noexcept;
  // By smoothing groups instead of an angle: a neighbour counts when its
  // group word shares a bit with the triangle's (one word per triangle); a
  // triangle of group 0 shares with none and keeps its face normal.
  NormalSmoother(const VertexTable& vertices, const TriangleTable& triangles, const std::vector<uint32_t>& groups);
  void Corners(int t, Vec3 out[3]) const;

  // Cube-map cell of a normal (the grouping rule above); zero and
  // non-finite normals have a cell of their own.
  static int CellOf(const Vec3& n);

 private:
  struct CrowdedVertex;
  void SumAround(int v, const Vec3& own, double ownLength, Vec3& out) const;
  const CrowdedVertex& Crowded(int v) const;

  const VertexTable& vertices_;
  const TriangleTable& triangles_;
  TriangleNormals normals_;
  AngleTest test_;
  std::vector<int32_t> triangleCounts_;  // per vertex
  struct CrowdedMap;
  mutable std::unique_ptr<CrowdedMap> crowded_;
  const std::vector<uint32_t>* groups_ = nullptr;
};

// The smoothing groups the writers of per-corner normals honour: the
// object's own, unless the command line asked for a smoothing angle (which
// then decides as for a model without groups); nullptr for smoothing by angle.
const std::vector<uint32_t>* SmoothingGroupsToHonour(const ObjectAppearance* look, const Settings& settings);

}  // namespace zorvex
