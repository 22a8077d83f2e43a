// Bounds-checked reads from a byte buffer for the binary readers. Positions
// are offsets into the whole buffer, so a chunk view keeps the file offsets
// that chunk lengths are measured in. Every read fails instead of reading
// past the view's limit, and a failed read leaves the position unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvex {

enum class WholeFile { kRead, kNotOpened, kReadFailed };
// Reads a whole file. A file that opens but cannot be read to its end (an
// I/O error) is kReadFailed, never a shorter file.
WholeFile ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size), limit_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  // A view of the bytes from begin up to end, cut at this view's limit; its
  // position starts at begin. Offsets beyond 32 bits are fine here.
  ByteReader Range(uint64_t begin, uint64_t end) const;

  uint64_t Position() const { return pos_; }
  uint64_t Limit() const { return limit_; }
  // Bytes left before the limit (0 when the position is beyond it).
  uint64_t Remaining() const { return pos_ < limit_ ? limit_ - pos_ : 0; }
  // The position may be set beyond the limit; reads then fail.
  void Seek(uint64_t pos) { pos_ = pos; }
  bool Skip(uint64_t n);

  bool ReadU8(uint8_t& v);
  bool ReadU16LE(uint16_t& v);
  bool ReadU32LE(uint32_t& v);
  bool ReadF32LE(float& v);
  bool ReadU16BE(uint16_t& v);
  bool ReadU32BE(uint32_t& v);
  bool ReadS32BE(int32_t& v);

  // Pointer to n bytes at the position, advancing past them; null when they
  // do not all lie before the limit.
  const uint8_t* Take(uint64_t n);

 private:
  ByteReader(const uint8_t* data, size_t size, uint64_t pos, uint64_t limit)
      : data_(data), size_(size), pos_(pos), limit_(limit) {}

  const uint8_t* data_;
  size_t size_;
  uint64_t pos_ = 0;
  uint64_t limit_;
};

}  // namespace zorvex
