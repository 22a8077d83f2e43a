/*
 * Builds a scratch model folder with files that differ only by case and a subfolder, then checks
 * that FindTextureFile turns names as Windows-made models write them into the real file under that
 * folder, or an empty string when none matches.
 */
#include "formats/texture_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zorvex {
namespace {

namespace fs = std::filesystem;

class TextureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs in parallel processes from sharing one folder.
    root_ = fs::temp_directory_path() / ("zorvex_textures_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "maps");
    // Both Exact.tga and exact.tga exist, so a name that matches one exactly must pick that one.
    for (const char* f : {"spidertex.jpg", "maps/wall.PNG", "Exact.tga", "exact.tga"}) std::ofstream(root_ / f) << "x";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Root() const { return root_.string(); }
  fs::path root_;
};

TEST_F(TextureFiles, NamesAsWindowsModelsWriteThem) {
  struct Case {
    const char* named;
    const char* expected;  // relative to the model folder, "" = not found
  };
  // A folder name, an empty name or a path outside the folder finds nothing, while leading
  // folders, even another drive or "..", still reach maps/wall.PNG.
  const Case cases[] = {
      {"SpiderTex.jpg", "spidertex.jpg"},      {".\\SpiderTex.jpg", "spidertex.jpg"},
      {"MAPS\\WALL.png", "maps/wall.PNG"},     {"C:\\art\\maps\\wall.png", "maps/wall.PNG"},
      {"Exact.tga", "Exact.tga"},              {"missing.jpg", ""},
      {"maps", ""},                            {"", ""},
      {"D:\\elsewhere\\SPIDERTEX.JPG", "spidertex.jpg"},
      {"..\\..\\maps\\wall.png", "maps/wall.PNG"},  {"/etc/hostname", ""},
  };
  for (const Case& c : cases) {
    const std::string found = FindTextureFile(Root(), c.named);
    // A found path is expected as the root, a forward slash and the file's stored case.
    const std::string expected = *c.expected ? Root() + "/" + c.expected : "";
    EXPECT_EQ(found, expected) << c.named;
  }
}

}  // namespace
}  // namespace zorvex
