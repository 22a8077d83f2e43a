// Consistent triangle winding across the surface holding the highest triangle.
#pragma once

#include "core/settings.h"
#include "process/intake.h"

namespace zorvex {

void UnifyMesh(ObjectMesh& mesh, const Settings& settings);

// Helpers of the seed choice and the walk.
void RotateTriple(IndexTriple& t);
void OrientNeighbour(ObjectMesh& mesh, int v, int ref, int tri);
int MedianIntersection(const CornerTriple& p, Vec3& d);
int SegmentIntersection(const Vec3& a, const Vec3& b, const Vec3& e, const Vec3& f, Vec3& d);

}  // namespace zorvex
