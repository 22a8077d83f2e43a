/*
 * Numbers normals by the six-decimal text of their three coordinates. Number builds that key and
 * probes an open-addressed table of numbers whose keys lie back to back in keys_. It then returns
 * the match, or appends the normal, its key and its end offset. Grow doubles the table and
 * re-inserts every number.
 */
#include "formats/normal_numbering.h"

#include <functional>

#include "formats/text_output.h"

namespace zorvex {

namespace {

size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

std::string_view NormalNumbering::KeyOf(int32_t number) const {
  const uint32_t begin = keyStart_[static_cast<size_t>(number)];
  return std::string_view(keys_).substr(begin, keyStart_[static_cast<size_t>(number) + 1] - begin);
}

void NormalNumbering::Grow() {
  slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, -1);
  // Sizes stay powers of two (1024, 2048, ...), so the mask serves as the modulo.
  const size_t mask = slots_.size() - 1;
  for (int32_t number = 0; number < static_cast<int32_t>(normals_.size()); ++number) {
    size_t slot = HashOf(KeyOf(number)) & mask;
    while (slots_[slot] >= 0) slot = (slot + 1) & mask;
    slots_[slot] = number;
  }
}

int NormalNumbering::Number(const Vec3& n) {
  key_.clear();
  AppendFixed6(key_, n.x);
  key_ += ' ';
  AppendFixed6(key_, n.y);
  key_ += ' ';
  AppendFixed6(key_, n.z);
  // Example: with 1024 slots and 512 normals, 2 × 513 = 1026 exceeds 1024, so the table grows
  // before the 513th is added.
  if (slots_.size() < 2 * (normals_.size() + 1)) Grow();
  const size_t mask = slots_.size() - 1;
  size_t slot = HashOf(key_) & mask;
  while (slots_[slot] >= 0) {
    if (KeyOf(slots_[slot]) == key_) return slots_[slot];
    slot = (slot + 1) & mask;
  }
  const int32_t number = static_cast<int32_t>(normals_.size());
  slots_[slot] = number;
  normals_.push_back(n);
  keys_ += key_;
  keyStart_.push_back(static_cast<uint32_t>(keys_.size()));
  return number;
}

void NormalNumbering::Clear() {
  normals_.clear();
  keys_.clear();
  keyStart_.assign(1, 0);
  slots_.clear();
}

}  // namespace zorvex
