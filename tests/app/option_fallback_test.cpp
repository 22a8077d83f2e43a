// Option values with no sound result fall back to their defaults, as values
// that do not parse do; values that are odd but meaningful stay as given.
#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"
#include "core/settings.h"

namespace zorvex {
namespace {

Settings Finished(const std::string& option) {
  Settings s;
  InitSettings(s);
  const char* argv[] = {"zorvex", "m.raw", option.c_str()};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ParseCommandLine(3, argv, s), 0) << option;
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(FinishSettings(s), 0) << option;
  return s;
}

TEST(OptionFallback, UnsoundValuesBecomeDefaults) {
  auto smooth = [](const Settings& s) { return s.smoothAngle.value; };
  auto edge = [](const Settings& s) { return s.edgeAngle.value; };
  auto radius = [](const Settings& s) { return s.radius.value; };
  auto sizing = [](const Settings& s) { return s.sizing.value; };
  struct Row {
    const char* option;
    double (*read)(const Settings&);
    double expected;
  } rows[] = {
      {"/snan", smooth, 70.0},  {"/sinf", smooth, 70.0},    {"/s-inf", smooth, 70.0},  {"/s1e999", smooth, 70.0},
      {"/s-10", smooth, -10.0}, {"/s0", smooth, 0.0},       {"/enan", edge, 1.0},      {"/e-inf", edge, 1.0},
      {"/e-5", edge, -5.0},     {"/e0", edge, 0.0},         {"/rnan", radius, 1.0},    {"/rinf", radius, 1.0},
      {"/r0", radius, 1.0},     {"/r-0", radius, 1.0},      {"/r-1", radius, 1.0},     {"/r1e-300", radius, 1e-300},
      {"/r2.5", radius, 2.5},   {"/xnan", sizing, 1.0},     {"/xinf", sizing, 1.0},    {"/x-inf", sizing, 1.0},
      {"/x0", sizing, 1.0},     {"/x-0", sizing, 1.0},      {"/x-2", sizing, -2.0},    {"/x1e-300", sizing, 1e-300},
      {"/xabc", sizing, 1.0},   {"/r", radius, 1.0},
  };
  for (const Row& row : rows) {
    Settings s = Finished(row.option);
    EXPECT_EQ(row.read(s), row.expected) << row.option;
  }
}

// The fallback does not depend on the order of the options or on the
// input file coming first.
TEST(OptionFallback, HoldsWhateverTheOrder) {
  Settings s;
  InitSettings(s);
  const char* argv[] = {"zorvex", "/rnan", "/x0", "/sinf", "/enan", "m.raw"};
  ASSERT_EQ(ParseCommandLine(6, argv, s), 0);
  ASSERT_EQ(FinishSettings(s), 0);
  EXPECT_EQ(s.radius.value, 1.0);
  EXPECT_EQ(s.sizing.value, 1.0);
  EXPECT_EQ(s.smoothAngle.value, 70.0);
  EXPECT_EQ(s.edgeAngle.value, 1.0);
}

}  // namespace
}  // namespace zorvex
