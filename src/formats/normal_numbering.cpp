#include "formats/normal_numbering.h"

#include "formats/text_output.h"

namespace zorvex {

int NormalNumbering::Number(const Vec3& n) {
  key_.clear();
  AppendFixed6(key_, n.x);
  key_ += ' ';
  AppendFixed6(key_, n.y);
  key_ += ' ';
  AppendFixed6(key_, n.z);
  auto [it, added] = numbers_.try_emplace(key_, static_cast<int>(normals_.size()));
  if (added) normals_.push_back(n);
  return it->second;
}

void NormalNumbering::Clear() {
  numbers_.clear();
  normals_.clear();
}

}  // namespace zorvex
