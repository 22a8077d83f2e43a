/*
 * Tests the step from an argument list to a finished Settings. The helpers always run
 * InitSettings, then ParseCommandLine with its error text captured and dropped, then
 * FinishSettings only if the parse returned 0. Some cases end in usage at either step, some values
 * fall back to their defaults, long options and "--" are handled, and the later
 * ApplyInputExtension and EchoSettings steps work on a finished Settings.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/console.h"

namespace zorvex {
namespace {

// Return codes of the two steps; finish stays 0 when the parse did not return 0, so a nonzero
// finish always means the parse itself succeeded.
struct Parsed {
  int parse = 0;
  int finish = 0;
  Settings s;
};

// Prepends "zorvex" as the program name, so callers list only the real arguments.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zorvex");
  Parsed p;
  InitSettings(p.s);
  ::testing::internal::CaptureStderr();
  p.parse = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.s);
  ::testing::internal::GetCapturedStderr();
  // Finishing is skipped after a rejected parse, as the program would stop there.
  if (p.parse == 0) p.finish = FinishSettings(p.s);
  return p;
}

TEST(CommandLine, UsageCases) {
  // Each list must end in usage at one of the two steps: for example {} names no model, and
  // {"a.raw", "b.raw"} names a second file.
  std::vector<std::vector<const char*>> usage = {
      {}, {"/s70"}, {"a.raw", "/S70"}, {"a.raw", "/?"}, {"a.raw", "/h"}, {"a.raw", "/H"},
      {"a.raw", "/k"}, {"a.raw", "/"}, {"a.raw", "-5"}, {"a.raw", "b.raw"}};
  for (const auto& args : usage) {
    Parsed p = Parse(args);
    // The label is the last argument, or empty for the empty list.
    EXPECT_TRUE(p.parse == 1 || p.finish == 1) << (args.empty() ? "" : args.back());
  }
}

TEST(CommandLine, SecondFileNameIsReported) {
  Settings s;
  InitSettings(s);
  const char* args[] = {"zorvex", "a.raw", "b.raw"};
  ::testing::internal::CaptureStderr();
  // A second bare name is rejected at parse time, and the message repeats that name.
  EXPECT_EQ(ParseCommandLine(3, args, s), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unknown Option b.raw\n");
}

// Defaults for a lone model are 70, 1, 1 and 1, output 2, input 0 and swap 0. A value that does
// not parse, such as "/sx" after "/s30", brings back the default rather than the earlier 30.
// "/o7.9" yields 7, while "/o18" and "/o-1" fall back to 2. "-e30" shows that "-" also starts an
// option.
TEST(CommandLine, ValuesAndFallbacks) {
  struct Case {
    std::vector<const char*> args;
    double smooth, edge, radius, sizing;
    unsigned output, input, swap;
  } cases[] = {
      {{"m"}, 70, 1, 1, 1, 2, 0, 0},
      {{"m", "/s60", "-e30", "/r0.5", "/x2"}, 60, 30, 0.5, 2, 2, 0, 0},
      {{"/s", "m"}, 70, 1, 1, 1, 2, 0, 0},
      {{"m", "/s30", "/sx"}, 70, 1, 1, 1, 2, 0, 0},
      {{"m", "/s70abc", "/o2.5"}, 70, 1, 1, 1, 2, 0, 0},
      {{"m", "/o18"}, 70, 1, 1, 1, 2, 0, 0},
      {{"m", "/o17", "/i6"}, 70, 1, 1, 1, 17, 6, 0},
      {{"m", "/i5"}, 70, 1, 1, 1, 2, 5, 0},
      {{"m", "/o13"}, 70, 1, 1, 1, 13, 0, 0},
      {{"m", "/o16"}, 70, 1, 1, 1, 16, 0, 0},
      {{"m", "/o-1"}, 70, 1, 1, 1, 2, 0, 0},
      {{"m", "/o7.9", "/i7", "/t4"}, 70, 1, 1, 1, 7, 0, 0},
      {{"m", "/i3"}, 70, 1, 1, 1, 2, 3, 0},
      {{"m", "/i4"}, 70, 1, 1, 1, 2, 4, 0},
      {{"m", "/i2", "/t3", "/o12"}, 70, 1, 1, 1, 12, 2, 3},
      {{"m", "/s-10"}, -10, 1, 1, 1, 2, 0, 0},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    ASSERT_EQ(p.parse, 0);
    ASSERT_EQ(p.finish, 0);
    EXPECT_EQ(p.s.smoothAngle.value, c.smooth) << c.args.back();
    EXPECT_EQ(p.s.edgeAngle.value, c.edge) << c.args.back();
    EXPECT_EQ(p.s.radius.value, c.radius) << c.args.back();
    EXPECT_EQ(p.s.sizing.value, c.sizing) << c.args.back();
    EXPECT_EQ(p.s.outputType.value, c.output) << c.args.back();
    EXPECT_EQ(p.s.inputType.value, c.input) << c.args.back();
    EXPECT_EQ(p.s.swapMode.value, c.swap) << c.args.back();
  }
  // Flag options ignore any text after their letter and may come before the model name.
  Parsed flags = Parse({"/vfoo", "m", "/ubar", "/jx"});
  EXPECT_EQ(flags.s.verbose.value, 1);
  EXPECT_EQ(flags.s.unifyMesh.value, 1);
  EXPECT_EQ(flags.s.absolutePath.value, 1);
}

// A single "/" followed by more than one path part is read as a file ("/m/x"), but "/m" is option
// letter m. Everything after "--" is a file, so "/o7" there is a second file. The last
// --output-dir wins, and --help wins over --version.
TEST(CommandLine, AbsolutePathsAndLongOptions) {
  struct Case {
    std::vector<const char*> args;
    int result;
    const char* file;       // "" when none was taken
    const char* outputDir;  // "" when not set
    unsigned output;
  } cases[] = {
      {{"/home/me/model.raw", "/o7"}, kParseAccepted, "/home/me/model.raw", "", 7},
      {{"/o7", "/m/x"}, kParseAccepted, "/m/x", "", 7},
      {{"/m"}, kParseUsage, "", "", 2},  // one "/" only: the option letter m
      {{"--", "-x.raw", "/o7"}, kParseUsage, "-x.raw", "", 2},  // "/o7" is a second file
      {{"/o7", "--", "-x.raw"}, kParseAccepted, "-x.raw", "", 7},
      {{"--output-dir=out/a b", "m"}, kParseAccepted, "m", "out/a b", 2},
      {{"m", "--output-dir=/abs/dir/", "--output-dir=second"}, kParseAccepted, "m", "second", 2},
      {{"m", "--output-dir="}, kParseUsage, "m", "", 2},
      {{"m", "--output-dir"}, kParseUsage, "m", "", 2},
      {{"m", "--outputdir=x"}, kParseUsage, "m", "", 2},
      {{"m", "--HELP"}, kParseUsage, "m", "", 2},
      {{"--help"}, kParseHelp, "", "", 2},
      {{"m", "/o3", "--help"}, kParseHelp, "m", "", 3},
      {{"--version"}, kParseVersion, "", "", 2},
      {{"--version", "--help"}, kParseHelp, "", "", 2},
      {{"--help", "--bogus"}, kParseUsage, "", "", 2},
      {{"--help", "a", "b"}, kParseUsage, "a", "", 2},
      {{"--", "--help"}, kParseAccepted, "--help", "", 2},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "zorvex");
    Settings s;
    InitSettings(s);
    ::testing::internal::CaptureStderr();
    int result = ParseCommandLine(static_cast<int>(args.size()), args.data(), s);
    ::testing::internal::GetCapturedStderr();
    // The label shows the first and last argument to tell the cases apart.
    std::string label = c.args.front() + std::string(" ") + c.args.back();
    EXPECT_EQ(result, c.result) << label;
    EXPECT_EQ(s.inputFile.path, c.file) << label;
    // isSet must agree with whether the expected folder is non-empty.
    EXPECT_EQ(s.outputDirectory.isSet, c.outputDir[0] != 0) << label;
    EXPECT_EQ(s.outputDirectory.path, c.outputDir) << label;
    // Output type is checked only for accepted lines, after finishing; 2 is the default.
    if (result == kParseAccepted) {
      EXPECT_EQ(FinishSettings(s), 0) << label;
      EXPECT_EQ(s.outputType.value, c.output) << label;
    }
  }
}

// A name already ending in its type's extension, in any letter case, is kept. Otherwise ".txt" is
// replaced ("chess.txt" becomes "chess.raw"), and names with no extension of their own get one
// added. A dot in a folder name ("a.b/model") or a leading dot (".hidden") does not count as an
// extension.
TEST(CommandLine, InputExtension) {
  struct Case {
    const char* path;
    unsigned input;
    const char* expected;
  } cases[] = {
      {"chess", 0, "chess.raw"},          {"chess.txt", 0, "chess.raw"},      {"model.txt", 1, "model.3ds"},
      {"MODEL.3DS", 1, "MODEL.3DS"},      {"CHESS.RAW", 0, "CHESS.RAW"},      {"a.b/model", 2, "a.b/model.obj"},
      {"dir/.hidden", 0, "dir/.hidden.raw"}, {"x.Obj", 2, "x.Obj"},         {"x.obj", 1, "x.3ds"},
      {"/abs/part", 3, "/abs/part.obj"},     {"print.STL", 4, "print.STL"},   {"print.obj", 4, "print.stl"},
  };
  for (const Case& c : cases) {
    Settings s;
    InitSettings(s);
    s.inputFile = {1, c.path};
    FinishSettings(s);
    // The type is set after FinishSettings, so each case picks its input type directly, whatever
    // finishing chose.
    s.inputType.value = c.input;
    ApplyInputExtension(s);
    EXPECT_EQ(s.inputFile.path, c.expected);
  }
}

TEST(CommandLine, Echo) {
  Parsed p = Parse({"m", "/o9", "/i1", "/s-10", "/t2"});
  ::testing::internal::CaptureStderr();
  // "/i1" echoes as "3DS Input", "/o9" as "POV/UDO (Blob) Output", and "/t2" as "Swap X <-> Z".
  // Numbers print with six decimals, and the negative smooth angle stays as given.
  EchoSettings(p.s);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "3DS Input\nPOV/UDO (Blob) Output\nSmooth Angle -10.000000\nEdge   Angle 1.000000\n"
            "Radius       1.000000\nSizing       1.000000\nSwap X <-> Z\n");
}

}  // namespace
}  // namespace zorvex
