// The binary's command line as a shell gives it: long options, absolute
// paths and the output folder.
#include <gtest/gtest.h>

#include "e2e/e2e_util.h"

namespace zorvex::e2e {
namespace {

using CommandLineE2e = E2eTest;

TEST_F(CommandLineE2e, HelpAndVersionPrintOnStandardOutputAndSucceed) {
  RunResult help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  const std::string usage = AfterTitle(help.out);
  EXPECT_EQ(usage.rfind("Usage:    xxxx [options]\n", 0), 0u) << usage;
  EXPECT_NE(usage.find("             val = 2 OBJ <Imagine Object>\n"
                       "             val = 3 OBJ <Wavefront Object>\n"
                       "             val = 4 STL <Stereolithography>\n"
                       "             val = 5 GLTF <glTF 2.0, .gltf or .glb>\n"
                       "             val = 6 PLY <Polygon File Format>\n"
                       "          /ovalue (val = Outputtype)\n"),
            std::string::npos)
      << usage;
  EXPECT_TRUE(usage.ends_with("             val = 17 PLY <Polygon File Format Binary>\n"
                              "          --output-dir=DIR, --help, --version, --\n"))
      << usage;

  // The usage text of an error is the same, with exit status 1.
  RunResult wrong = Run("--frobnicate");
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(AfterTitle(wrong.out), usage);

  RunResult version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(AfterTitle(version.out), "");
  EXPECT_EQ(version.out.rfind("Zorvex Format Version 1.4 ", 0), 0u);
}

TEST_F(CommandLineE2e, AnAbsoluteInputIntoAnOutputFolder) {
  fs::create_directories(dir_ / "in");
  fs::create_directories(dir_ / "out");
  Input("core/tri.raw", "in/chess.raw");
  const std::string input = (dir_ / "in" / "chess").string();
  RunResult r = Run("--output-dir=out '" + input + "' /o2");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(dir_ / "in" / "chess.inc"));
  EXPECT_EQ(Output("out/chess.inc"), Fixture("core/tri.inc"));
  // The UDO file names its include where it now is.
  std::string udo = Fixture("core/tri.udo");
  udo.replace(0, udo.find('\r'), "IncludeFile 'out/chess.inc'");
  EXPECT_EQ(Output("out/chess.udo"), udo);
  ASSERT_EQ(Run("/j --output-dir=out/ '" + input + "'").status, 0);
  udo.replace(0, udo.find('\r'), "IncludeFile '" + (dir_ / "out" / "chess.inc").string() + "'");
  EXPECT_EQ(Output("out/chess.udo"), udo);

  // Into its own type the output is still "$$$", now in the folder.
  Input("core/strip.raw", "in/strip.raw");
  const std::string strip = (dir_ / "in" / "strip.raw").string();
  ASSERT_EQ(Run("--output-dir=out -- '" + strip + "' /o0").status, 1);  // "/o0" is a second file
  ASSERT_EQ(Run("--output-dir=out /o0 -- '" + strip + "'").status, 0);
  EXPECT_EQ(Output("out/$$$.raw"), Fixture("core/strip.raw.out"));
  EXPECT_FALSE(fs::exists(dir_ / "in" / "$$$.raw"));
}

TEST_F(CommandLineE2e, AMissingOutputFolderStopsBeforeReading) {
  Input("core/tri.raw", "chess.raw");
  RunResult r = Run("chess --output-dir=nowhere");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No directory nowhere\n");
  EXPECT_EQ(AfterTitle(r.out), "");
  Input("core/tri.raw", "file");
  EXPECT_EQ(Run("chess --output-dir=file").err, "No directory file\n");
}

}  // namespace
}  // namespace zorvex::e2e
