// Numbers the distinct normals of one object for the text formats that list
// normals once and refer to them by number (Wavefront OBJ, POV-Ray mesh2).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vec3.h"

namespace zorvex {

class NormalNumbering {
 public:
  // The 0-based number of n among the normals seen since the last Clear. Two
  // normals are one when their "%lf" texts agree, so no two listed normals
  // read alike in the file.
  int Number(const Vec3& n);
  // The distinct normals in the order of their numbers.
  const std::vector<Vec3>& Normals() const { return normals_; }
  void Clear();

 private:
  std::string_view KeyOf(int32_t number) const;
  void Grow();

  std::vector<Vec3> normals_;
  // Every distinct key back to back, so a model of millions of distinct
  // normals (a crowded fan) costs no allocation per normal; keyStart_ has
  // one entry per number plus the end.
  std::string keys_;
  std::vector<uint32_t> keyStart_{0};
  // Open addressing over the numbers, at most half full; -1 is empty.
  std::vector<int32_t> slots_;
  std::string key_;
};

}  // namespace zorvex
