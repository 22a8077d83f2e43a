// What the 3DS and Imagine readers share: the walk of one level of a chunk
// tree, and the counted arrays inside its chunks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/console.h"
#include "formats/byte_reader.h"

namespace zorvex {

// Chunk ends are 32-bit file offsets in both formats; a length that carries an
// end past them would wrap and send the walk backwards for ever.
constexpr uint64_t kLastChunkOffset = 0xFFFFFFFFu;

// The children of a parent that ends at parentEnd, the first header at pos.
// read(pos, header) reads one header, false when it cannot be read whole.
// A child that ends beyond its parent or beyond 32-bit offsets ends the level
// undispatched, and so does one the format refuses (EndsLevelUndispatched);
// a child the format takes as the last of its level (EndsLevelAfterDispatch)
// is dispatched first. Otherwise the next child starts at the child's end.
template <typename Header, typename ReadHeader, typename Dispatch>
void WalkChunkLevel(uint64_t pos, uint64_t parentEnd, ReadHeader&& read, Dispatch&& dispatch) {
  for (;;) {
    Header child;
    if (!read(pos, child)) return;
    if (child.end > parentEnd || child.end > kLastChunkOffset || child.EndsLevelUndispatched()) return;
    dispatch(child);
    if (child.EndsLevelAfterDispatch()) return;
    pos = child.end;
  }
}

enum class ByteOrder { kLittleEndian, kBigEndian };

// An array chunk's body: a 16-bit count, then entries of entrySize bytes each,
// read by readEntry(body, entry). The count is cut to the entries that lie
// wholly inside the body, so a lying count allocates nothing beyond the bytes
// that are there. Progress is shown for every entry, verbose or not.
template <typename Entry, typename ReadEntry>
std::vector<Entry> ReadCountedArray(ByteReader body, ByteOrder order, uint64_t entrySize, ReadEntry&& readEntry) {
  uint16_t declared = 0;
  if (order == ByteOrder::kLittleEndian) {
    body.ReadU16LE(declared);
  } else {
    body.ReadU16BE(declared);
  }
  const unsigned n = static_cast<unsigned>(std::min<uint64_t>(declared, body.Remaining() / entrySize));
  std::vector<Entry> entries(n);
  for (unsigned i = 0; i < n; ++i) {
    ShowProgress(i, n);
    readEntry(body, entries[i]);
  }
  return entries;
}

}  // namespace zorvex
