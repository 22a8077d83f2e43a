// Splitting one planar polygon into triangles by ear clipping in its own
// plane, so that a concave outline keeps its shape and area.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/vec3.h"

namespace zorvex {

using CornerIndices = std::array<int, 3>;

// Appends corners.size() - 2 triangles (none for fewer than three corners),
// each as three positions into corners, in the polygon's winding. A convex
// polygon gives the fan from its first corner. An outline that crosses itself
// still gives triangles covering every corner; they may overlap. budget is the
// number of point tests allowed, shared by the caller across polygons and
// lowered by those used; once it runs out the rest of the outline is split as
// a fan, so no input can make the split take more than linear time overall.
void SplitPolygon(std::span<const Vec3> corners, std::vector<CornerIndices>& triangles, uint64_t& budget);

}  // namespace zorvex
