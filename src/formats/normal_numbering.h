// Numbers the distinct normals of one object for the text formats that list
// normals once and refer to them by number (Wavefront OBJ, POV-Ray mesh2).
#pragma once

#include <string>
#include <unordered_map>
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
  std::unordered_map<std::string, int> numbers_;
  std::vector<Vec3> normals_;
  std::string key_;
};

}  // namespace zorvex
