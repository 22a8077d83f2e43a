// Byte hash and bucket chains shared by the vertex, triangle and edge tables,
// and the mixer of the tables' open-addressed slots.
//
// A chain is a singly linked list of element indices with the most recently
// added first. Every element sits in exactly one chain, pushed once when it is
// added, so the links live in one array parallel to the elements (next[i] is
// the element after i in its chain) instead of one node allocation each.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace zorvex {

// h = byte + h * 31 over the bytes (modulo 2^32), then reduced modulo size.
inline uint32_t HashBytes(uint32_t seed, const unsigned char* bytes, int count, uint32_t size) {
  uint32_t h = seed;
  for (int i = 0; i < count; ++i) h = bytes[i] + h * 31u;
  return h % size;
}

// a % divisor for any 32-bit a, by two multiplications instead of a
// division (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation"): the bucket of every vertex takes three remainders.
class Remainder {
 public:
  explicit Remainder(uint32_t divisor) : divisor_(divisor), inverse_(~uint64_t{0} / divisor + 1) {}
  uint32_t Of(uint32_t a) const {
    uint64_t fraction = inverse_ * a;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * divisor_) >> 64);
  }

 private:
  uint64_t divisor_;
  uint64_t inverse_;
};

// HashBytes of the eight little-endian bytes of an IEEE double, whatever
// the host order, reduced by remainder.
inline uint32_t HashDouble(uint32_t seed, double v, const Remainder& remainder) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  uint32_t h = seed;
  for (int i = 0; i < 8; ++i) h = static_cast<unsigned char>(bits >> (8 * i)) + h * 31u;
  return remainder.Of(h);
}

// The same with the remainder taken by division.
inline uint32_t HashDouble(uint32_t seed, double v, uint32_t size) { return HashDouble(seed, v, Remainder(size)); }

// Little-endian two's complement bytes of a 32-bit index.
inline uint32_t HashInt(uint32_t seed, int32_t v, uint32_t size) {
  uint32_t u = static_cast<uint32_t>(v);
  unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                        static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  return HashBytes(seed, b, 4, size);
}

class BucketChains {
 public:
  // A bucket count of 0 (only from 32-bit wrap-around of huge hints) becomes 1.
  explicit BucketChains(uint32_t bucketCount)
      : heads_(bucketCount == 0 ? 1 : bucketCount, -1) {}

  uint32_t Size() const { return static_cast<uint32_t>(heads_.size()); }
  int32_t Head(uint32_t bucket) const { return heads_[bucket]; }
  int32_t Next(int32_t element) const { return next_[element]; }

  // Element indices are pushed in increasing order, 0, 1, 2, ...
  void Push(int32_t element, uint32_t bucket) {
    next_.push_back(heads_[bucket]);
    heads_[bucket] = element;
  }

 private:
  std::vector<int32_t> heads_;
  std::vector<int32_t> next_;
};

// Finaliser of a 64-bit mixer: every key bit reaches every hash bit, so the
// small, close integer keys of index tables spread over the slots.
inline uint64_t MixBits(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

}  // namespace zorvex
