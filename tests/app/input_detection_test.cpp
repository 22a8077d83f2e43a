/*
 * Checks that InputTypeOfContent picks a reader type from a model's bytes alone. The helpers build
 * binary headers whose declared sizes are either exact or too large. Any signature whose length or
 * count does not fit the bytes, a word that only starts with "solid", and empty input all fall
 * back to RAW.
 */
#include "app/input_detection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zorvex {
namespace {

// Little-endian: U32(16) gives the bytes 0x10, 0, 0, 0.
std::string U32(uint32_t v) {
  std::string s;
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

// An 80-byte header, the facet count, and 50 bytes per facet: BinaryStl(3, 3) is 80 + 4 + 150 =
// 234 bytes, so a count of 4 no longer fits.
std::string BinaryStl(uint32_t count, size_t facets) {
  return std::string(80, ' ') + U32(count) + std::string(50 * facets, '\0');
}

TEST(InputDetection, TheBytesOfAnUnnamedModel) {
  // The declared length of 16 equals the whole string: 2 bytes of ID, 4 of length and 10 of body.
  const std::string main3ds = std::string("\x4D\x4D", 2) + U32(16) + std::string(10, '\0');
  struct Case {
    std::string bytes;
    unsigned type;
    const char* label;
  } cases[] = {
      {"FORM\0\0\0\x04TDDD", kInputImagine, "IFF FORM"},
      {main3ds, kInput3ds, "3DS main chunk"},
      {std::string("\x4D\x4D", 2) + U32(4000) + "short", kInputRaw, "3DS length beyond the bytes"},
      {BinaryStl(3, 3), kInputStl, "binary STL"},
      {BinaryStl(4, 3), kInputRaw, "binary STL count beyond its size"},
      {"  solid cube\n facet normal 0 0 1\n outer loop\n", kInputStl, "ASCII STL"},
      {"solidity\n0 0 0 1 0 0 0 1 0\n", kInputRaw, "a RAW object named solidity"},
      {"# made by hand\n\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", kInputWavefront, "Wavefront"},
      {"mtllib a.mtl\no cube\n", kInputWavefront, "Wavefront with a library"},
      {"box\n0 0 0 1 0 0 0 1 0\n", kInputRaw, "RAW"},
      {"0 0 0 1 0 0 0 1 0\n", kInputRaw, "RAW without a name"},
      {"", kInputRaw, "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(InputTypeOfContent(c.bytes), c.type) << c.label;
}

}  // namespace
}  // namespace zorvex
