/*
 * Tests the binary STL writer byte for byte against files built with AppendU32 and AppendFloats.
 * Those files hold an 80-byte zero-padded header naming the output file, a little-endian 32-bit
 * triangle count, then 50-byte facets with a unit normal from the corners. The tests cover several
 * objects, including an empty one, in one file, files without triangles, over-long names, and a
 * count written back after many facets.
 */
#include "formats/stl/stl_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "formats/scene/scene_test_util.h"

namespace zorvex::scene_test {
namespace {

void AppendU32(std::string& s, uint32_t v) {
  // Appends the least significant byte first, the little-endian order of the count in the file.
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

void AppendFloats(std::string& s, std::initializer_list<float> values) {
  // Floats go in by bit pattern, so the expected bytes match the writer's float output exactly.
  for (float v : values) AppendU32(s, std::bit_cast<uint32_t>(v));
}

std::string Header(const std::string& text) {
  std::string header = text;
  header.resize(80, '\0');
  return header;
}

TEST(StlWriter, EveryObjectInOneFileWithRightHandFacetNormals) {
  Settings s = Defaults();
  TestObject crease("crease", {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
                               {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}},
                    s);
  TestObject empty("empty", {}, s);
  TestObject far("far", {{Vec3{0, 0, 2}, Vec3{0, 1, 2}, Vec3{1, 0, 2.5}}}, s);
  StlWriter writer("model.stl");

  std::string expected = Header("zorvex binary STL model.stl");
  // Three facets in all: two from crease, none from empty and one from far.
  AppendU32(expected, 3);
  // The first facet has the normal (1,0,0) x (0,1,0) = (0,0,1), followed by its three corners.
  AppendFloats(expected, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0});
  expected += std::string(2, '\0');
  // The edges (-1,0,0) and (-1,0,1) from the first corner give the normal (0,1,0) by the
  // right-hand rule.
  AppendFloats(expected, {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1});
  expected += std::string(2, '\0');
  // (0,1,0) x (1,0,0.5) = (0.5, 0, -1), over its length sqrt(1.25).
  float nx = static_cast<float>(0.5 / std::sqrt(1.25)), nz = static_cast<float>(-1 / std::sqrt(1.25));
  AppendFloats(expected, {nx, 0, nz, 0, 0, 2, 0, 1, 2, 1, 0, 2.5f});
  expected += std::string(2, '\0');
  EXPECT_EQ(WriteBytes(writer, {&crease, &empty, &far}, s), expected);
}

TEST(StlWriter, HeaderAndCountOfAFileWithoutTriangles) {
  // The prefix "zorvex binary STL " takes 18 bytes, so only 62 of the 70 n's fit and ".stl" is
  // lost.
  struct Case {
    std::string fileName;
    std::string header;
  } cases[] = {
      {"model.stl", "zorvex binary STL model.stl"},
      // A name too long for the 80 bytes is cut; nothing else moves.
      {std::string(70, 'n') + ".stl", "zorvex binary STL " + std::string(62, 'n')},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    StlWriter writer(c.fileName);
    std::string expected = Header(c.header);
    AppendU32(expected, 0);
    EXPECT_EQ(WriteBytes(writer, {}, s), expected) << c.fileName;
  }
}

TEST(StlWriter, CountIsPatchedPastTheFirstBuffer) {
  // Far more triangles than the output buffer holds, so the count is
  // written back into bytes already on disk.
  std::vector<Triangle> strip;
  for (int i = 0; i < 3000; ++i) {
    double x = i;
    strip.push_back({Vec3{x, 0, 0}, Vec3{x + 1, 0, 0}, Vec3{x, 1, 0}});
  }
  Settings s = Defaults();
  TestObject big("big", strip, s);
  StlWriter writer("big.stl");
  std::string bytes = WriteBytes(writer, {&big}, s);
  // Each facet is 50 bytes after 84 bytes of header and count, so 84 + 50 * 3000 = 150084 bytes.
  ASSERT_EQ(bytes.size(), 84u + 50u * 3000u);
  uint32_t count;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 3000u);
}

}  // namespace
}  // namespace zorvex::scene_test
