/*
 * Tests the VRML 1.0 writer: how cleaned names become DEF names, how each object's colours follow
 * a 12-bit word that grows by eight per object, and what an empty object and an empty file
 * produce. Objects come from TestObject, and the text comes through WriteAll, so line ends are
 * plain newlines.
 */
#include "formats/scene/wrl_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

TEST(WrlName, PrefixesNamesVrmlWouldReject) {
  struct Case {
    const char* cleaned;
    const char* def;
  } cases[] = {{"", "N"}, {"1box", "N1box"}, {"9", "N9"}, {"box", "box"}, {"_1", "_1"}, {"Separator", "Separator"}};
  // An empty name and a name starting with a digit gain a leading N. Names starting with a letter
  // or underscore pass unchanged, even Separator.
  for (const Case& c : cases) EXPECT_EQ(WrlName(c.cleaned), c.def) << c.cleaned;
}

TEST(WrlWriter, StepsTheColourWordByEightPerObject) {
  Settings s = Defaults();
  std::vector<std::unique_ptr<TestObject>> objects;
  std::vector<TestObject*> pointers;
  // Thirty-four objects carry the word from 0xF00 past 0xF00 + 32 * 8 = 0x1000, where only its low
  // 12 bits are used.
  for (int i = 0; i < 34; ++i) {
    objects.push_back(std::make_unique<TestObject>(std::to_string(i).insert(0, 1, 'o'), std::vector{kUnitTriangle}, s));
    pointers.push_back(objects.back().get());
  }
  WrlWriter writer;
  std::vector<std::string> diffuse, ambient;
  for (const std::string& line : Lines(WriteAll(writer, pointers, s))) {
    // The offset 16 skips three tabs, the 12-letter keyword and its space, leaving only the three
    // numbers.
    if (line.rfind("\t\t\tdiffuseColor ", 0) == 0) diffuse.push_back(line.substr(16));
    if (line.rfind("\t\t\tambientColor ", 0) == 0) ambient.push_back(line.substr(16));
  }
  ASSERT_EQ(diffuse.size(), 34u);
  // Each 4-bit field is divided by 15, so 0xF08 gives 15/15 = 1.000, 0/15 = 0.000 and 8/15 =
  // 0.533. The ambient colour is a tenth of the diffuse one.
  EXPECT_EQ(diffuse[0], "1.000 0.000 0.000");
  EXPECT_EQ(ambient[0], "0.100 0.000 0.000");
  EXPECT_EQ(diffuse[1], "1.000 0.000 0.533");  // 0xF08
  EXPECT_EQ(ambient[1], "0.100 0.000 0.053");
  EXPECT_EQ(diffuse[2], "1.000 0.067 0.000");  // 0xF10
  EXPECT_EQ(diffuse[31], "1.000 1.000 0.533");  // 0xFF8
  EXPECT_EQ(diffuse[32], "0.000 0.000 0.000");  // 0x1000: only 12 bits are read
  EXPECT_EQ(ambient[32], "0.000 0.000 0.000");
  EXPECT_EQ(diffuse[33], "0.000 0.000 0.533");
}

TEST(WrlWriter, EmptyObjectHasEmptyLists) {
  Settings s = Defaults();
  TestObject none("none", {}, s);
  WrlWriter writer;
  std::string text = WriteAll(writer, {&none}, s);
  EXPECT_NE(text.find("\t\t\tpoint\n\t\t\t[\n\t\t\t]\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\tcoordIndex\n\t\t\t[\n\t\t\t]\n"), std::string::npos);
  // Even with empty lists, the file ends with the brace closing the scene.
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

TEST(WrlWriter, FileWithoutObjectsClosesTheScene) {
  Settings s = Defaults();
  WrlWriter writer;
  std::vector<std::string> lines = Lines(WriteAll(writer, {}, s));
  // Without objects the file still holds the full scene opening and its closing brace, 24 lines in
  // all.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "#VRML V1.0 ascii");
  EXPECT_EQ(lines[14], "\t\theightAngle 0.785");
  EXPECT_EQ(lines[23], "}");
}

}  // namespace
}  // namespace zorvex::scene_test
