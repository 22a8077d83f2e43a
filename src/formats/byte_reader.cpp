/*
 * Loads a file whole into a byte vector, then reads it through ByteReader, a cursor that stops at
 * its limit. Every typed read takes its bytes through Take. Take refuses to pass the limit and
 * keeps the position on refusal. Range gives a reader over part of the same bytes, capped at the
 * current limit.
 */
#include "formats/byte_reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>

namespace zorvex {

WholeFile ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return WholeFile::kNotOpened;
  // Read in blocks rather than trusting a size from seeking: the input may be
  // a pipe or change while it is read.
  uint8_t block[1 << 16];
  for (;;) {
    size_t n = std::fread(block, 1, sizeof block, file.get());
    bytes.insert(bytes.end(), block, block + n);
    // A short block ends the loop at end of file or on an error; ferror below tells them apart,
    // and on failure bytes keep what was read.
    if (n < sizeof block) break;
  }
  return std::ferror(file.get()) ? WholeFile::kReadFailed : WholeFile::kRead;
}

ByteReader ByteReader::Range(uint64_t begin, uint64_t end) const {
  return ByteReader(data_, size_, begin, std::min(end, limit_));
}

const uint8_t* ByteReader::Take(uint64_t n) {
  // The check uses a subtraction so a large n cannot overflow pos_ + n: with limit 10 and position
  // 8, n = 4 gives 2 < 4 and nothing is taken.
  if (pos_ > limit_ || limit_ - pos_ < n) return nullptr;
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

bool ByteReader::Skip(uint64_t n) { return Take(n) != nullptr; }

bool ByteReader::ReadU8(uint8_t& v) {
  const uint8_t* p = Take(1);
  if (!p) return false;
  v = p[0];
  return true;
}

bool ByteReader::ReadU16LE(uint16_t& v) {
  const uint8_t* p = Take(2);
  if (!p) return false;
  v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}

bool ByteReader::ReadU32LE(uint32_t& v) {
  const uint8_t* p = Take(4);
  if (!p) return false;
  v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
      (static_cast<uint32_t>(p[3]) << 24);
  return true;
}

bool ByteReader::ReadF32LE(float& v) {
  uint32_t bits;
  if (!ReadU32LE(bits)) return false;
  v = std::bit_cast<float>(bits);
  return true;
}

bool ByteReader::ReadU16BE(uint16_t& v) {
  const uint8_t* p = Take(2);
  if (!p) return false;
  v = static_cast<uint16_t>((p[0] << 8) | p[1]);
  return true;
}

bool ByteReader::ReadU32BE(uint32_t& v) {
  const uint8_t* p = Take(4);
  if (!p) return false;
  v = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
      static_cast<uint32_t>(p[3]);
  return true;
}

bool ByteReader::ReadS32BE(int32_t& v) {
  uint32_t u;
  if (!ReadU32BE(u)) return false;
  // Converts two's complement: 0xFFFFFFFF gives -1.
  v = static_cast<int32_t>(u);
  return true;
}

}  // namespace zorvex
