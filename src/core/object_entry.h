// One object of the input: its triangle count, name, number and bounds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/vec3.h"

namespace zorvex {

struct ObjectEntry {
  int triangleCount = 0;
  std::optional<std::string> name;
  int index = 0;
  Vec3 boundsMin;
  Vec3 boundsMax;
};

// Slot 0 stands for the whole file; slots 1 upward are the objects in file order.
using ObjectTable = std::vector<ObjectEntry>;

// Grows the bounds by one point; with firstPoint set both corners become the
// point and the flag goes off.
inline void UpdateObjectBounds(ObjectEntry& e, const Vec3& p, bool& firstPoint) {
  if (firstPoint) {
    e.boundsMin = p;
    e.boundsMax = p;
    firstPoint = false;
    return;
  }
  if (p.x < e.boundsMin.x) e.boundsMin.x = p.x;
  if (p.y < e.boundsMin.y) e.boundsMin.y = p.y;
  if (p.z < e.boundsMin.z) e.boundsMin.z = p.z;
  if (p.x > e.boundsMax.x) e.boundsMax.x = p.x;
  if (p.y > e.boundsMax.y) e.boundsMax.y = p.y;
  if (p.z > e.boundsMax.z) e.boundsMax.z = p.z;
}

}  // namespace zorvex
