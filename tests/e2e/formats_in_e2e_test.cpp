// The binary on OBJ and STL inputs: hand-made files against outputs worked
// out by hand, and the real files of other programs read by every writer and
// counted against assimp.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <regex>

#include "app/format_table.h"
#include "e2e/e2e_util.h"

namespace zorvex::e2e {
namespace {

using FormatsInE2e = E2eTest;

// The argument has no extension, yet the binary reads parts.obj and writes parts.raw, which is
// compared byte for byte with a fixture worked out by hand, so any change in number format or line
// ending fails here.
TEST_F(FormatsInE2e, ObjObjectsAndPolygonsToRaw) {
  Input("formats_in/parts.obj", "parts.obj");
  RunResult r = Run("parts /i3 /o0");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Output("parts.raw"), Fixture("formats_in/parts_o0.raw"));
}

TEST_F(FormatsInE2e, AsciiStlSolidsToRaw) {
  Input("formats_in/solids.stl", "solids.stl");
  // Only solids.stl exists, so the argument solids.txt must resolve to it by its stem. The output
  // takes that stem too, and exactly one degenerate triangle is reported.
  RunResult r = Run("solids.txt /i4 /o0");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Removing degenerate tri 1\n");
  EXPECT_EQ(Output("solids.raw"), Fixture("formats_in/solids_o0.raw"));
}

// Builds a binary STL with an 80-byte header, a little-endian count and 50-byte facets (zero
// normal, nine floats, two attribute bytes). The count is written as given, so a count above
// facets.size() makes a cut-short file: two facets with count 3 give 184 bytes where 234 would be
// whole.
std::string BinaryStl(const std::vector<std::array<float, 9>>& facets, uint32_t count) {
  // The header starts with "solid" as an ASCII file does, so a reader that judged by the first
  // word alone would take this file for ASCII.
  std::string b = "solid but binary";
  b.resize(80, ' ');
  auto u32 = [&](uint32_t v) {
    // Low byte first, so the file is little-endian whatever the host's order.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  };
  u32(count);
  for (const auto& f : facets) {
    for (int k = 0; k < 3; ++k) u32(0);
    // bit_cast keeps each float's exact bits, so the expected decimals follow from the input
    // values alone.
    for (float v : f) u32(std::bit_cast<uint32_t>(v));
    b += std::string(2, '\0');
  }
  return b;
}

TEST_F(FormatsInE2e, BinaryStlIsNamedAfterItsFileAndMayBeCutShort) {
  // Three facets are promised but two are written. The dash of Print-1 becomes an underscore in
  // the object name, and the upper-case extension is still read. For example, the corner (0, 0.25,
  // -1) maps to (0, -1, -0.25).
  WriteFile(dir_ / "Print-1.STL", BinaryStl({{0, 0, 0, 0.5f, 0, 0, 0, 0.25f, -1}, {1, 1, 1, 2, 1, 1, 1, 3, 1}}, 3));
  RunResult r = Run("Print-1.STL /i4 /o0");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Truncated STL file: 2 of 3 triangles present\n");
  // STL stands Z up, RAW Y up: (x, y, z) -> (x, z, -y).
  EXPECT_EQ(Output("Print-1.raw"),
            Crlf("Print_1\n0.000000 0.000000 0.000000 0.500000 0.000000 0.000000 0.000000 -1.000000 -0.250000\n"
                 "1.000000 1.000000 -1.000000 2.000000 1.000000 -1.000000 1.000000 1.000000 -3.000000\n"));
}

TEST_F(FormatsInE2e, FilesOfAnotherKindExitWithStatusOne) {
  // 3DS bytes under an .obj name must be refused by their content, leaving no output file.
  Input("chunked/scene.3ds", "scene.obj");
  RunResult obj = Run("scene /i3");
  EXPECT_EQ(obj.status, 1);
  EXPECT_EQ(obj.err, "No Wavefront .OBJ File\n");
  EXPECT_FALSE(fs::exists(dir_ / "scene.inc"));
  // Eight bytes: short even of the 84 bytes a binary STL header and count take.
  WriteFile(dir_ / "tiny.stl", "not stl\n");
  RunResult stl = Run("tiny /i4");
  EXPECT_EQ(stl.status, 1);
  EXPECT_EQ(stl.err, "No .STL File\n");
  EXPECT_FALSE(fs::exists(dir_ / "tiny.inc"));
  RunResult absent = Run("absent /i4");
  EXPECT_EQ(absent.status, 1);
  // A missing file is reported on standard output after the title, not on standard error.
  EXPECT_EQ(AfterTitle(absent.out), "File not found\n");
}

// Standard output of a shell command (empty when it cannot be run).
std::string Capture(const std::string& command) {
  std::string out;
  // pclose is the deleter, so the pipe is closed on every return. Standard error is captured only
  // if the command redirects it.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

const fs::path kRealData = fs::path(ZORVEX_FIXTURES) / "realdata";

struct RealInput {
  const char* file;
  const char* inputOption;
};
const RealInput kRealInputs[] = {
    {"asp__box.obj", "/i3"},           {"asp__spider.obj", "/i3"},         {"asp__concave_polygon.obj", "/i3"},
    {"asp__number_formats.obj", "/i3"}, {"asp__Spider_ascii.stl", "/i4"}, {"asp__Spider_binary.stl", "/i4"},
    {"asp__sphereWithHole.stl", "/i4"}, {"asp__triangle_with_two_solids.stl", "/i4"},
};

// The search resumes one byte after each hit, so overlapping matches count: Count("aaa", "aa") is
// 2.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(FormatsInE2e, RealFilesConvertToEveryOutputType) {
  if (!fs::exists(kRealData)) GTEST_SKIP() << "the real files are missing from the fixtures";
  for (const RealInput& in : kRealInputs) {
    fs::copy_file(kRealData / in.file, dir_ / in.file, fs::copy_options::overwrite_existing);
    // Gives the copy owner read and write, whatever mode the fixture file has.
    fs::permissions(dir_ / in.file, fs::perms::owner_read | fs::perms::owner_write);
    // Each index is passed as /o, so every writer the table lists is tried on every input.
    for (size_t type = 0; type < OutputFormats().size(); ++type) {
      RunResult r = Run(std::string("'") + in.file + "' " + in.inputOption + " /o" + std::to_string(type));
      EXPECT_EQ(r.status, 0) << in.file << " /o" << type << "\n" << r.err;
      EXPECT_EQ(r.err.find("Error"), std::string::npos) << in.file << " /o" << type << "\n" << r.err;
      const std::string extension(OutputFormats()[type].Files()[0].extension);
      const std::string base = fs::path(in.file).stem().string();
      // When the writer's first file has the input's own extension, the output is expected as
      // $$$.ext so the source is not overwritten; substr(1) drops the dot.
      const bool own = extension == fs::path(in.file).extension().string().substr(1);
      EXPECT_TRUE(fs::exists(dir_ / ((own ? "$$$" : base) + "." + extension))) << in.file << " /o" << type;
    }
  }
}

// assimp classes a triangle with coinciding corners as a point or a line and
// keeps collinear ones as triangles: every triangle it counts beyond ours is
// one that our messages name, and so is every face it reads that we dropped.
TEST_F(FormatsInE2e, RealFilesHoldTheTrianglesAssimpFinds) {
  if (!fs::exists(kRealData)) GTEST_SKIP() << "the real files are missing from the fixtures";
  if (std::system("command -v assimp >/dev/null 2>&1") != 0) {
    const char* ci = std::getenv("CI");
    // On CI a missing assimp fails rather than skips, so the check cannot silently vanish.
    if (ci && std::string(ci) == "true") FAIL() << "assimp is missing (install assimp-utils in CI)";
    GTEST_SKIP() << "assimp (assimp-utils) not installed";
  }
  // Takes the third number inside each mesh line's brackets as the face count, and the word after
  // the bar as its primitive type.
  const std::regex meshLine(R"(\n\s+\d+ \([^)]*\): \[\d+ / \d+ / (\d+) \| (\w+)\])");
  for (const RealInput& in : kRealInputs) {
    const std::string info = Capture("timeout 60 assimp info '" + (kRealData / in.file).string() + "' 2>&1");
    int assimpTriangles = 0, assimpFaces = 0;
    for (auto it = std::sregex_iterator(info.begin(), info.end(), meshLine); it != std::sregex_iterator(); ++it) {
      const int faces = std::stoi((*it)[1]);
      assimpFaces += faces;
      if ((*it)[2] == "triangle") assimpTriangles += faces;
    }
    // Zero faces would mean the regex matched nothing in assimp's report.
    ASSERT_GT(assimpFaces, 0) << in.file << "\n" << info;

    fs::copy_file(kRealData / in.file, dir_ / in.file, fs::copy_options::overwrite_existing);
    fs::permissions(dir_ / in.file, fs::perms::owner_read | fs::perms::owner_write);
    // With /v, each object's report carries a "Triangles : n" line, and these are summed.
    RunResult r = Run(std::string("'") + in.file + "' " + in.inputOption + " /o0 /v");
    ASSERT_EQ(r.status, 0) << in.file;
    int written = 0;
    const std::regex countLine(R"(\nTriangles : (\d+)\n)");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), countLine); it != std::sregex_iterator(); ++it) {
      written += std::stoi((*it)[1]);
    }
    const int dropped = Count(r.err, "Removing degenerate tri ") + Count(r.err, "Removing invalid tri ");
    // Our count lies between assimp's triangles less our dropped ones and assimp's triangles, and
    // every face assimp reads is either written or named as dropped.
    EXPECT_LE(written, assimpTriangles) << in.file;
    EXPECT_LE(assimpTriangles, written + dropped) << in.file;
    EXPECT_LE(assimpFaces, written + dropped) << in.file;
    // The RAW output holds what the reports say.
    const std::string raw = Output(fs::path(in.file).stem().string() + ".raw");
    // Each triangle line and each object name line ends in CRLF. For example, 2 objects with 10
    // triangles give 12.
    EXPECT_EQ(Count(raw, "\r\n"), written + Count(r.err, "Object    : ")) << in.file;
  }
}

}  // namespace
}  // namespace zorvex::e2e
