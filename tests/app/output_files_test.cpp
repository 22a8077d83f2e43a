// The output files of a run are put in place together when the run
// succeeds, and not at all when it fails in any way.
#include "app/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <new>

#include "app/command_line.h"
#include "e2e/e2e_util.h"

namespace zorvex {
namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::ScratchDir;
using e2e::WriteFile;

bool HasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".zorvex-") != std::string::npos) return true;
  return false;
}

class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSettings(settings_);
    settings_.inputFile.path = (dir_ / "m.raw").string();
    settings_.inputFile.isSet = true;
    FinishSettings(settings_);  // the default output type: include and UDO file
    WriteFile(dir_ / "m.inc", "earlier include");
    WriteFile(dir_ / "m.udo", "earlier udo");
  }
  void ExpectEarlierFiles() {
    EXPECT_EQ(ReadFile(dir_ / "m.inc"), "earlier include");
    EXPECT_EQ(ReadFile(dir_ / "m.udo"), "earlier udo");
    EXPECT_FALSE(HasTemporary(dir_.path()));
  }
  ScratchDir dir_;
  Settings settings_;
  SceneAppearance scene_;
};

TEST_F(OutputFilesTest, SucceededRunPutsEveryFileInPlace) {
  OutputFiles outputs(settings_);
  outputs.Open(scene_);
  EXPECT_TRUE(outputs.Finish(true));
  EXPECT_EQ(ReadFile(dir_ / "m.inc"), "");
  EXPECT_EQ(ReadFile(dir_ / "m.udo").rfind("IncludeFile '" + (dir_ / "m.inc").string() + "'\r\n", 0), 0u);
  EXPECT_FALSE(HasTemporary(dir_.path()));
}

// A reader that failed after the files were complete (its input could not
// be read to its end).
TEST_F(OutputFilesTest, FailedRunPutsNoneInPlace) {
  OutputFiles outputs(settings_);
  outputs.Open(scene_);
  EXPECT_FALSE(outputs.Finish(false));
  ExpectEarlierFiles();
}

// Memory ran out: the exception leaves the run with its files complete but
// not yet in place.
TEST_F(OutputFilesTest, ExceptionThatEndsTheRunPutsNoneInPlace) {
  try {
    OutputFiles outputs(settings_);
    outputs.Open(scene_);
    outputs.Close();
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  ExpectEarlierFiles();
}

}  // namespace
}  // namespace zorvex
