/*
 * Checks the RPL writer's exact text for two edge cases: a file with no objects holds only the
 * fixed header, and an object without triangles writes zero counts.
 */
#include "formats/scene/rpl_writer.h"

#include <gtest/gtest.h>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

const char kHeader[] =
    "3 R3VERSION 12 R3REVISION\n\n2 ( subtype )\n\"RPL_IMPORT\" ( name )\n0 ( flags )\n\"CEND\"\n"
    "C_LEVEL O_CURRENT DROP\n\n";

TEST(RplWriter, FileWithoutObjectsHoldsTheHeaderOnly) {
  Settings s = Defaults();
  RplWriter writer;
  EXPECT_EQ(WriteAll(writer, {}, s), kHeader);
}

TEST(RplWriter, ObjectWithoutTrianglesCountsZero) {
  Settings s = Defaults();
  // The quote inside the name comes out as an underscore, so the quoted name line reads "a_b".
  TestObject none("a\"b", {}, s);
  RplWriter writer;
  EXPECT_EQ(WriteAll(writer, {&none}, s),
            std::string(kHeader) + "0\n0\n0\n0\n0 0 0 0\n\"a_b\"\n0\n\"CEND\"\nC_TRISET DROP\n\n\n");
}

}  // namespace
}  // namespace zorvex::scene_test
