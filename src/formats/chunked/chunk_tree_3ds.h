// A 3DS file's chunk tree over its bytes in memory: headers, bodies and the
// walk of one level, shared by the geometry, material and keyframer readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/byte_reader.h"
#include "formats/chunked/chunk_reading.h"
#include "formats/chunked/chunks_3ds.h"

namespace zorvex {

struct ChunkHeader {
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t length = 0;
  uint16_t id = 0;

  // A length below the header's own would never move the walk forwards.
  bool EndsLevelUndispatched() const { return length < chunks3ds::kHeaderSize; }
  bool EndsLevelAfterDispatch() const { return id == 0; }
};

class ChunkTree3ds {
 public:
  ChunkTree3ds(const uint8_t* data, size_t size) : file_(data, size) {}

  // False when fewer than six bytes are left at pos.
  bool ReadChunkHeader(uint64_t pos, ChunkHeader& h) const {
    ByteReader r = file_;
    r.Seek(pos);
    if (!r.ReadU16LE(h.id) || !r.ReadU32LE(h.length)) return false;
    h.start = pos;
    h.end = pos + h.length;
    return true;
  }

  // The children from pos on, as far as the parent's end allows.
  template <typename Dispatch>
  void WalkChildren(uint64_t pos, const ChunkHeader& parent, Dispatch&& dispatch) const {
    WalkChunkLevel<ChunkHeader>(
        pos, parent.end, [this](uint64_t at, ChunkHeader& h) { return ReadChunkHeader(at, h); }, dispatch);
  }
  template <typename Dispatch>
  void WalkChildren(const ChunkHeader& parent, Dispatch&& dispatch) const {
    WalkChildren(parent.start + chunks3ds::kHeaderSize, parent, dispatch);
  }

  // A chunk's body, cut at its end and at the end of the file.
  ByteReader Body(const ChunkHeader& c) const { return file_.Range(c.start + chunks3ds::kHeaderSize, c.end); }

 private:
  ByteReader file_;
};

// A zero-terminated string at the body's position, at most limit bytes; the
// position ends after the zero byte, or where the read stopped.
inline std::string ReadChunkString(ByteReader& body, size_t limit) {
  std::string s;
  uint8_t byte;
  while (s.size() < limit && body.ReadU8(byte) && byte != 0) s.push_back(static_cast<char>(byte));
  return s;
}

}  // namespace zorvex
