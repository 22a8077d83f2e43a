/*
 * Checks the stderr text of the console helpers. After ResetProgress a percentage is printed only
 * when it changes, but a 0 is printed every time. The object report prints bounds with six
 * decimals.
 */
#include "core/console.h"

#include <gtest/gtest.h>

namespace zorvex {
namespace {

TEST(Console, ProgressPrintsChangesAndEveryZero) {
  ::testing::internal::CaptureStderr();
  ResetProgress();
  // Over 4 steps, i * 100 / 3 gives 0, 33, 66 and 100; 5 of 11 gives 500 / 10 = 50.
  for (unsigned i = 0; i < 4; ++i) ShowProgress(i, 4);
  ShowProgress(0, 4);
  ShowProgress(0, 4);
  ShowProgress(5, 11);
  ShowProgress(5, 11);
  ShowProgress(0, 1);
  ShowProgress(0, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "0%   \r33%   \r66%   \r100%   \r0%   \r0%   \r50%   \r100%   \r");
}

TEST(Console, Report) {
  ObjectEntry e;
  e.name = "a_b";
  e.triangleCount = 2;
  // boundsMin is left unset and prints as zeros.
  e.boundsMax = {1, 2, 3};
  ::testing::internal::CaptureStderr();
  ReportObject(e);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Object    : a_b\nTriangles : 2\nMin : <0.000000,0.000000,0.000000>\nMax : <1.000000,2.000000,3.000000>\n");
}

}  // namespace
}  // namespace zorvex
