// Finds the edges or triangles of one object by their vertex indices, each
// key listed under its lowest vertex.
//
// Vertices are numbered in the order they appear, so the lists a triangle
// touches were written moments before and are still in cache, where a hash of
// the whole key would land anywhere in a table the size of the object. A
// vertex whose list grows long (the hub of a fan) has its keys moved to open
// slots over the exact key, so that no lookup walks far. Only exact keys
// match, so none of this shows in what the tables hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mesh/hash_chains.h"

namespace zorvex {

// The higher vertex index of an edge's key.
inline uint64_t RestBits(int32_t high) { return static_cast<uint32_t>(high); }

// The two higher vertex indices of a triangle's key.
struct IndexTail {
  int32_t middle;
  int32_t high;
  bool operator==(const IndexTail&) const = default;
};

inline uint64_t RestBits(const IndexTail& tail) {
  return static_cast<uint64_t>(static_cast<uint32_t>(tail.middle)) << 32 | static_cast<uint32_t>(tail.high);
}

// Rest: the key's other vertex indices, in increasing order (an int32_t for
// an edge, a pair for a triangle); it must compare with == and hash through
// RestBits.
template <typename Rest>
class LowVertexIndex {
 public:
  // Room for `elements` keys over about `vertices` vertices without growing.
  LowVertexIndex(size_t elements, size_t vertices) {
    links_.reserve(elements);
    heads_.reserve(vertices);
  }

  // The element stored under (low, rest), or -1.
  int32_t Find(int32_t low, const Rest& rest) {
    if (!Listable(low)) return FindKeyed(low, rest);
    int32_t& head = heads_[static_cast<size_t>(low)];
    if (head == kCrowded) return FindKeyed(low, rest);
    int steps = 0;
    for (int32_t e = head; e >= 0; e = links_[static_cast<size_t>(e)].next) {
      if (links_[static_cast<size_t>(e)].rest == rest) return e;
      if (++steps == kShortList) {
        Crowd(low);
        return FindKeyed(low, rest);
      }
    }
    return -1;
  }

  // Forgets every key and gives back the memory.
  void Clear() { *this = LowVertexIndex(0, 0); }
  bool Empty() const { return links_.empty(); }

  // Stores the next element (0, 1, 2, ... in turn) under a key it does not
  // hold yet.
  void Add(int32_t low, const Rest& rest) {
    int32_t element = static_cast<int32_t>(links_.size());
    if (Listable(low) && heads_[static_cast<size_t>(low)] != kCrowded) {
      int32_t& head = heads_[static_cast<size_t>(low)];
      links_.push_back({head, rest});
      head = element;
      return;
    }
    links_.push_back({-1, rest});
    AddKeyed(low, rest, element);
    if (low >= 0 && static_cast<size_t>(low) >= heads_.size()) farLows_.push_back(low);
  }

 private:
  struct Link {
    int32_t next;  // the element listed before this one under its vertex
    Rest rest;
  };
  struct KeySlot {
    int32_t low;
    int32_t element;  // -1: a free slot
    Rest rest;
  };

  static constexpr int kShortList = 8;
  static constexpr int32_t kCrowded = -2;
  // The lists cover the vertex indices seen so far; an index this far past
  // them (only tables filled by hand have such gaps) is keyed instead.
  static constexpr size_t kListReach = size_t{1} << 16;

  static uint64_t HashOf(int32_t low, const Rest& rest) {
    return MixBits(RestBits(rest) ^ MixBits(static_cast<uint32_t>(low)));
  }

  bool Listable(int32_t low) {
    if (low < 0) return false;
    size_t v = static_cast<size_t>(low);
    size_t listed = heads_.size();
    if (v < listed) return true;
    if (v - listed >= kListReach) return false;
    heads_.resize(v + 1, -1);
    // Keys stored while their vertex lay beyond the lists stay keyed.
    for (int32_t far : farLows_)
      if (static_cast<size_t>(far) >= listed && static_cast<size_t>(far) <= v)
        heads_[static_cast<size_t>(far)] = kCrowded;
    return true;
  }

  int32_t FindKeyed(int32_t low, const Rest& rest) const {
    if (keyed_.empty()) return -1;
    size_t mask = keyed_.size() - 1;
    for (size_t i = HashOf(low, rest) & mask;; i = (i + 1) & mask) {
      const KeySlot& slot = keyed_[i];
      if (slot.element < 0) return -1;
      if (slot.low == low && slot.rest == rest) return slot.element;
    }
  }

  void AddKeyed(int32_t low, const Rest& rest, int32_t element) {
    // At most half full, so that probes stay short.
    if (2 * (keyedUsed_ + 1) > keyed_.size()) {
      std::vector<KeySlot> old(std::max<size_t>(64, 2 * keyed_.size()), KeySlot{0, -1, Rest{}});
      old.swap(keyed_);
      keyedUsed_ = 0;
      for (const KeySlot& slot : old)
        if (slot.element >= 0) AddKeyed(slot.low, slot.rest, slot.element);
    }
    size_t mask = keyed_.size() - 1;
    size_t i = HashOf(low, rest) & mask;
    while (keyed_[i].element >= 0) i = (i + 1) & mask;
    keyed_[i] = {low, element, rest};
    ++keyedUsed_;
  }

  void Crowd(int32_t low) {
    int32_t& head = heads_[static_cast<size_t>(low)];
    for (int32_t e = head; e >= 0; e = links_[static_cast<size_t>(e)].next)
      AddKeyed(low, links_[static_cast<size_t>(e)].rest, e);
    head = kCrowded;
  }

  // heads_[v]: the most recent element listed under v, -1 for none, or
  // kCrowded when v's keys are in keyed_.
  std::vector<int32_t> heads_;
  std::vector<Link> links_;
  std::vector<KeySlot> keyed_;  // a power of two long, at most half full
  size_t keyedUsed_ = 0;
  // Lowest vertices keyed before the lists reached them.
  std::vector<int32_t> farLows_;
};

}  // namespace zorvex
