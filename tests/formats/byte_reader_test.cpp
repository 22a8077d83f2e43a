/*
 * Tests ByteReader over a fixed ten-byte buffer. They check reads in both byte orders, that a read
 * past the end fails without moving the position, and that Range views keep the file's offsets
 * while being clamped to the narrower end.
 */
#include "formats/byte_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorvex {
namespace {

// Bytes 4 to 7 (00 00 80 3F) read little-endian give 0x3F800000, the IEEE bit pattern of 1.0f.
const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFE};

TEST(ByteReader, ReadsBothByteOrders) {
  ByteReader r(kBytes);
  uint16_t u16;
  uint32_t u32;
  float f;
  ASSERT_TRUE(r.ReadU16LE(u16));
  EXPECT_EQ(u16, 0x0201);
  r.Seek(0);
  ASSERT_TRUE(r.ReadU16BE(u16));
  EXPECT_EQ(u16, 0x0102);
  r.Seek(0);
  ASSERT_TRUE(r.ReadU32LE(u32));
  EXPECT_EQ(u32, 0x04030201u);
  r.Seek(0);
  ASSERT_TRUE(r.ReadU32BE(u32));
  EXPECT_EQ(u32, 0x01020304u);
  // The big-endian read at 0 left the position at 4, so this reads bytes 4 to 7.
  ASSERT_TRUE(r.ReadF32LE(f));
  EXPECT_EQ(f, 1.0f);
  int32_t s32;
  r.Seek(6);
  ASSERT_TRUE(r.ReadS32BE(s32));
  EXPECT_EQ(s32, static_cast<int32_t>(0x803FFFFEu));
}

TEST(ByteReader, AReadPastTheLimitFailsAndMovesNothing) {
  ByteReader r(kBytes);
  r.Seek(8);
  uint32_t u32;
  EXPECT_FALSE(r.ReadU32LE(u32));
  EXPECT_EQ(r.Position(), 8u);
  uint16_t u16;
  EXPECT_TRUE(r.ReadU16LE(u16));
  EXPECT_FALSE(r.ReadU16LE(u16));
  r.Seek(0xFFFFFFFFFFFFFFF0ull);  // far beyond, no wrap-around
  EXPECT_FALSE(r.ReadU16LE(u16));
  // A position past the end reports zero remaining rather than a wrapped-around size.
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, ARangeKeepsFileOffsetsAndStopsAtTheNarrowerEnd) {
  ByteReader file(kBytes);
  // Covers bytes 2 to 5 (03 04 00 00) but keeps position 2.
  ByteReader chunk = file.Range(2, 6);
  EXPECT_EQ(chunk.Position(), 2u);
  EXPECT_EQ(chunk.Remaining(), 4u);
  uint32_t u32;
  ASSERT_TRUE(chunk.ReadU32BE(u32));
  EXPECT_EQ(u32, 0x03040000u);
  uint8_t u8;
  EXPECT_FALSE(chunk.ReadU8(u8));
  // A chunk claiming more than the file holds ends with the file.
  ByteReader tail = file.Range(8, 1000);
  EXPECT_EQ(tail.Remaining(), 2u);
  // A view inside a view never reaches beyond the outer one.
  EXPECT_EQ(chunk.Range(4, 9).Remaining(), 2u);
  // A range starting past the file's ten bytes is empty.
  EXPECT_EQ(file.Range(20, 30).Remaining(), 0u);
}

}  // namespace
}  // namespace zorvex
