#include "formats/object_name.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvex {
namespace {

TEST(ObjectName, Sanitize) {
  std::string name = "my-cube 2\nrest";
  EXPECT_EQ(SanitizeName(name), "my_cube_2");
  std::string accented = "caf\xe9";
  EXPECT_EQ(SanitizeName(accented), "caf_");
  ObjectEntry unnamed;
  EXPECT_EQ(SanitizedName(unnamed), "");
  ObjectEntry e;
  e.name = "a b\n";
  EXPECT_EQ(SanitizedName(e), "a_b");
  EXPECT_EQ(*e.name, "a_b");
}

}  // namespace
}  // namespace zorvex
