/*
 * AbsolutePath removes ".", "..", and doubled slashes by text alone; ".." at the root stays at
 * "/". A relative path depends on the current folder, so only its ends are checked.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvex {
namespace {

TEST(Paths, AbsoluteIncludePathIsNormalisedTextually) {
  EXPECT_EQ(AbsolutePath("/a//b/./c/../d.inc"), "/a/b/d.inc");
  EXPECT_EQ(AbsolutePath("/../x"), "/x");
  std::string relative = AbsolutePath("sub/../m.inc");
  EXPECT_EQ(relative.front(), '/');
  EXPECT_EQ(relative.substr(relative.size() - 6), "/m.inc");
  EXPECT_EQ(relative.find("/../"), std::string::npos);
}

}  // namespace
}  // namespace zorvex
