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
  const std::string text = AfterTitle(help.out);
  // Read in a UTF-8 terminal: the real name, the models, every long option
  // on a line of its own, examples, and no byte of an old code page.
  EXPECT_EQ(text.rfind("Usage: zorvex [options] model[.ext]...\n", 0), 0u) << text;
  EXPECT_NE(text.find("(default 70.0\xC2\xB0)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\xF8'), std::string::npos);
  for (const char* line : {"\n  --output-dir=DIR ", "\n  --output=FILE ", "\n  --output=-  ", "\n  --jobs=N ",
                           "\n  --quiet ", "\n  --help ", "\n  --version ", "\n  -- "})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_NE(text.find("  15  GLB <glTF 2.0 Binary>\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Examples:\n  zorvex chess.raw"), std::string::npos) << text;

  // The usage text of a command-line error keeps its bytes, 0xF8 included.
  RunResult wrong = Run("--frobnicate");
  EXPECT_EQ(wrong.status, 1);
  const std::string usage = AfterTitle(wrong.out);
  EXPECT_EQ(usage.rfind("Usage:    xxxx [options]\n"
                        "Example:  chess.raw /s70.0 /e30.0\n"
                        "Options:  /svalue (value = Smoothing Angle in degree, default 70.0\xF8)\n",
                        0),
            0u)
      << usage;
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

  // Into its own type in another folder the output cannot replace the input,
  // so it keeps the input's name.
  Input("core/strip.raw", "in/strip.raw");
  const std::string strip = (dir_ / "in" / "strip.raw").string();
  RunResult second = Run("--output-dir=out -- '" + strip + "' /o0");  // "/o0" is a second model
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(AfterTitle(second.out), "/o0.raw: File not found\n");
  ASSERT_EQ(Run("--output-dir=out /o0 -- '" + strip + "'").status, 0);
  EXPECT_EQ(Output("out/strip.raw"), Fixture("core/strip.raw.out"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "$$$.raw"));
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
