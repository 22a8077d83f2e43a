/*
 * Keeps each per-triangle list of an object's look empty until some triangle has that attribute.
 * The list is then padded with defaults for the earlier triangles, and every later triangle
 * appends to it.
 */
#include "mesh/appearance.h"

namespace zorvex {

namespace {

constexpr IndexTriple kNoCorners = {-1, -1, -1};

}  // namespace

void ObjectAppearance::Record(int t, const IndexTriple& corners, const TriangleLook& look) {
  const size_t before = static_cast<size_t>(t);
  // For example, if triangle 3 is the first with material 5, materials becomes {-1, -1, -1, 5}.
  if (look.material >= 0 || !materials.empty()) {
    materials.resize(before, -1);
    materials.push_back(look.material);
  }
  if (look.hasUv || !uvs.empty()) {
    uvs.resize(before);
    uvCorners.resize(before, kNoCorners);
    uvs.push_back(look.uv);
    // Corners are stored only with real UVs, so UvAt finds no vertex for padded triangles.
    uvCorners.push_back(look.hasUv ? corners : kNoCorners);
  }
  if (look.hasGroups || !smoothingGroups.empty()) {
    smoothingGroups.resize(before, 0);
    smoothingGroups.push_back(look.smoothingGroups);
  }
}

void ObjectAppearance::Complete(int triangleCount) {
  const size_t n = static_cast<size_t>(triangleCount);
  // Pads the triangles after the last one recorded that carry no attribute.
  if (!materials.empty()) materials.resize(n, -1);
  if (!uvs.empty()) {
    uvs.resize(n);
    uvCorners.resize(n, kNoCorners);
  }
  if (!smoothingGroups.empty()) smoothingGroups.resize(n, 0);
}

const float* ObjectAppearance::UvAt(int t, int32_t vertex) const {
  if (uvs.empty()) return nullptr;
  const IndexTriple& corners = uvCorners[static_cast<size_t>(t)];
  for (int k = 0; k < 3; ++k) {
    // A corner's (u, v) sits at positions 2k and 2k+1, in the order the reader gave the corners.
    if (corners[k] == vertex) return &uvs[static_cast<size_t>(t)][static_cast<size_t>(2 * k)];
  }
  return nullptr;
}

}  // namespace zorvex
