// The real binary on small RAW files, whole output files compared byte for byte.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/e2e_util.h"

namespace zorvex::e2e {
namespace {

using CoreE2e = E2eTest;

TEST_F(CoreE2e, DefaultOutputIsPovIncludeAndUdo) {
  Input("core/tri.raw", "chess.raw");
  RunResult r = Run("chess");
  EXPECT_EQ(r.status, 0);
  // The title line must be the whole of stdout: the version, a month, day and year, a time and one
  // more word, ending in a space and a line break.
  EXPECT_TRUE(std::regex_match(r.out, std::regex("Zorvex Format Version 1\\.4 [A-Z][a-z]{2} \\d{1,2} \\d{4} "
                                                 "\\d\\d:\\d\\d:\\d\\d \\S+ \n")))
      << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Output("chess.inc"), Fixture("core/tri.inc"));
  EXPECT_EQ(Output("chess.udo"), Fixture("core/tri.udo"));
}

TEST_F(CoreE2e, SmoothTrianglesAcrossACrease) {
  Input("core/crease.raw", "crease.raw");
  // The input may be named with its .raw extension.
  EXPECT_EQ(Run("crease.raw /s100").status, 0);
  EXPECT_EQ(Output("crease.inc"), Fixture("core/crease_s100.inc"));
  EXPECT_EQ(Output("crease.udo"), Fixture("core/crease.udo"));
  // /o1 writes its RAW output to $$$.raw and leaves the input file unchanged.
  EXPECT_EQ(Run("crease /o1").status, 0);
  EXPECT_EQ(Output("$$$.raw"), Fixture("core/crease_o1.raw"));
  EXPECT_EQ(Output("crease.raw"), Fixture("core/crease.raw"));
}

TEST_F(CoreE2e, NamesAndObjectsWithoutTriangles) {
  Input("core/names.raw", "names.raw");
  RunResult r = Run("names");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Output("names.inc"), Fixture("core/names.inc"));
  EXPECT_EQ(Run("names /o0").status, 0);
  EXPECT_EQ(Output("$$$.raw"), Fixture("core/names_o0.raw"));
}

TEST_F(CoreE2e, UnifyTurnsTheNeighbour) {
  Input("core/strip.raw", "strip.raw");
  EXPECT_EQ(Run("strip /o0 /u").status, 0);
  EXPECT_EQ(Output("$$$.raw"), Fixture("core/strip_u.raw"));
  EXPECT_EQ(Run("strip /o0").status, 0);
  EXPECT_EQ(Output("$$$.raw"), Fixture("core/strip.raw.out"));
}

TEST_F(CoreE2e, VerboseMessagesInOrder) {
  Input("core/tri.raw", "chess.raw");
  RunResult r = Run("chess.raw /v /o0");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "RAW Input\nRAW Output\nSmooth Angle 70.000000\nEdge   Angle 1.000000\nRadius       1.000000\n"
            "Sizing       1.000000\nNo swap\n"
            "Parsing chess.raw started ...      \nParsing finished       \n"
            "Object    : tri\nTriangles : 1\nMin : <0.000000,0.000000,0.000000>\nMax : <1.000000,1.000000,0.000000>\n"
            "Processing started ...      \n100%   \rProcessing finished       \n"
            "Reducing Edge List started ...      \n0%   \r50%   \r100%   \rReducing Edge List finished ...      \n"
            "Writing $$$.raw started ...\nWriting $$$.raw finished       \nCleanup       \n");
}

TEST_F(CoreE2e, DegenerateAndInvalidTrianglesAreDropped) {
  // Four triangles: collinear corners, a proper one, one whose 1e999 overflows to infinity and one
  // holding a NaN. Only the second remains.
  WriteFile(dir_ / "d.raw", "d\n0 0 0 1 1 1 2 2 2\n0 0 0 1 0 0 0 1 0\n1e999 0 0 1 0 0 0 1 0\n0 nan 0 1 0 0 0 1 0\n");
  RunResult r = Run("d /o0");
  EXPECT_EQ(r.status, 0);
  // Triangles are numbered from 1 in input order, so dropped ones still count.
  EXPECT_EQ(r.err, "Removing degenerate tri 1\nRemoving invalid tri 3\nRemoving invalid tri 4\n");
  EXPECT_EQ(Output("$$$.raw"),
            Crlf("d\n0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000 0.000000\n"));
}

TEST_F(CoreE2e, EmptyFileStillCreatesTheOutputs) {
  WriteFile(dir_ / "e.raw", "");
  EXPECT_EQ(Run("e").status, 0);
  EXPECT_EQ(Output("e.inc"), "");
  // Even with no objects, the UDO file names the include and an object name built from the base
  // name.
  EXPECT_EQ(Output("e.udo"), Crlf("IncludeFile 'e.inc'\nName 'e_obj'\n\n[End]\n\n"));
}

TEST_F(CoreE2e, OutputsGoBesideTheInputAndAbsoluteIncludePath) {
  fs::create_directories(dir_ / "sub dir");
  Input("core/tri.raw", "sub dir/my-model.raw");
  // The name holds a space and is single-quoted for the shell; /j asks for the absolute include
  // path.
  EXPECT_EQ(Run("'sub dir/my-model' /j").status, 0);
  std::string expectedPath = fs::canonical(dir_.path()).string() + "/sub dir/my-model.inc";
  std::string udo = Output("sub dir/my-model.udo");
  // The hyphen of my-model appears as an underscore in the object name; the comparison stops at
  // the first blank line.
  EXPECT_EQ(udo.substr(0, udo.find("\r\n\r\n")), "IncludeFile '" + expectedPath + "'\r\nName 'my_model_obj'");
  Run("'sub dir/my-model'");
  udo = Output("sub dir/my-model.udo");
  EXPECT_EQ(udo.substr(0, udo.find("\r\n")), "IncludeFile 'sub dir/my-model.inc'");
}

// The outputs of a run are a set: when one cannot be created, the other is
// not put in place either, new or replacing.
TEST_F(CoreE2e, UnwritableOutputIsReportedAndFailsTheRun) {
  Input("core/tri.raw", "chess.raw");
  // A folder in the include's place makes its open fail.
  fs::create_directories(dir_ / "chess.inc");
  RunResult r = Run("chess");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error open chess.inc\n");
  EXPECT_FALSE(fs::exists(dir_ / "chess.udo"));
  // A second run with an earlier UDO file in place shows that a failed run leaves that file
  // untouched, not only uncreated.
  WriteFile(dir_ / "chess.udo", "earlier udo\r\n");
  EXPECT_EQ(Run("chess").status, 1);
  EXPECT_EQ(Output("chess.udo"), "earlier udo\r\n");
}

TEST_F(CoreE2e, OutputThatIsTheInputIsRefused) {
  Input("core/tri.raw", "$$$.raw");
  // With /o0 the output is $$$.raw, so input and output are the same file; the run is refused and
  // the input keeps its contents.
  RunResult r = Run("'$$$' /o0");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error open $$$.raw\n");
  EXPECT_EQ(Output("$$$.raw"), Fixture("core/tri.raw"));
}

TEST_F(CoreE2e, FullDiskIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Input("core/tri.raw", "chess.raw");
  fs::create_symlink("/dev/full", dir_ / "$$$.raw");
  RunResult r = Run("chess /o0");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error writing $$$.raw\n");
}

TEST_F(CoreE2e, CommandLineFailures) {
  RunResult none = Run("");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(AfterTitle(none.out).substr(0, 25), "Usage:    xxxx [options]\n");
  // The usage text ends in 43 line breaks.
  EXPECT_EQ(std::count(none.out.begin(), none.out.end(), '\n'), 43);
  EXPECT_NE(none.out.find("default 70.0\xF8)\n"), std::string::npos);

  // Two names are two models, each failing on its own.
  RunResult two = Run("a.raw b.raw");
  // Each name fails on its own, with its name in front. The summary on stderr counts the failures,
  // and any failure fails the run.
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(AfterTitle(two.out), "a.raw: File not found\nb.raw: File not found\n");
  EXPECT_EQ(two.err, "2 of 2 models failed\n");

  RunResult missing = Run("nothing /o0");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(AfterTitle(missing.out), "File not found\n");
  // A missing input leaves no output file behind.
  EXPECT_FALSE(fs::exists(dir_ / "$$$.raw"));
}

}  // namespace
}  // namespace zorvex::e2e
