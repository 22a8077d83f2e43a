#include "formats/normal_numbering.h"

#include <gtest/gtest.h>

namespace zorvex {
namespace {

// Normals are one when their "%lf" texts are; numbers follow first appearance.
TEST(NormalNumbering, NumbersByTextInOrderOfFirstAppearance) {
  NormalNumbering numbering;
  EXPECT_EQ(numbering.Number({0, 0, 1}), 0);
  EXPECT_EQ(numbering.Number({0.1234564, 0, 1}), 1);
  EXPECT_EQ(numbering.Number({0.1234561, 0, 1}), 1);  // "0.123456" both
  EXPECT_EQ(numbering.Number({-0.0000001, 0, 1}), 2);  // "-0.000000", not "0.000000"
  EXPECT_EQ(numbering.Number({0, 0, 1}), 0);
  ASSERT_EQ(numbering.Normals().size(), 3u);
  EXPECT_EQ(numbering.Normals()[1].x, 0.1234564);

  // Many distinct normals (the table grows several times) keep their numbers.
  numbering.Clear();
  for (int k = 0; k < 5000; ++k) EXPECT_EQ(numbering.Number({k * 1e-6, 1, 0}), k);
  for (int k = 4999; k >= 0; --k) EXPECT_EQ(numbering.Number({k * 1e-6, 1, 0}), k);
  EXPECT_EQ(numbering.Number({1e300, -1e300, 0}), 5000);
  EXPECT_EQ(numbering.Normals().size(), 5001u);
}

}  // namespace
}  // namespace zorvex
