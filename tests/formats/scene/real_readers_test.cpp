// What we write, read by the programs it is written for: POV-Ray renders the
// include outputs, Coin and view3dscene's converter read the VRML world, a
// RenderWare loader reads the RWX script. A reader that is not installed
// skips its test, except under CI=true, where the test fails instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "readers/reader_probe.h"
#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

using e2e::ReadFile;
using e2e::RunResult;
using e2e::ScratchDir;

const std::string kReaders = std::string(ZORVEX_SOURCE_DIR) + "/tests/readers";

constexpr double kSampleMin[3] = {-1.0, -1.0, -1.0};
constexpr double kSampleMax[3] = {2.5, 1.0, 1.0};

// Every reader runs under a time limit: one that loops on a file we wrote
// fails its test (exit status 124) instead of stalling the suite.
std::string Limited(const std::string& command) { return "timeout -k 5 120 " + command; }

RunResult Shell(const std::string& command, const e2e::fs::path& dir) {
  e2e::fs::path out = dir / ".reader-out", err = dir / ".reader-err";
  std::string line =
      "cd '" + dir.string() + "' && " + Limited(command) + " >'" + out.string() + "' 2>'" + err.string() + "'";
  int raw = std::system(line.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

struct ReadMesh {
  int triangles = -1;
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
  double volume = std::nan("");
};

// "triangles N", "min x y z", "max x y z", "volume V", as the reader scripts
// print them.
ReadMesh ParseReport(const std::string& text) {
  ReadMesh m;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (word == "triangles") in >> m.triangles;
    if (word == "min") in >> m.min[0] >> m.min[1] >> m.min[2];
    if (word == "max") in >> m.max[0] >> m.max[1] >> m.max[2];
    if (word == "volume") in >> m.volume;
  }
  return m;
}

void ExpectSampleMesh(const ReadMesh& m, const std::string& report) {
  EXPECT_EQ(m.triangles, kSampleTriangles) << report;
  for (int axis = 0; axis < 3; ++axis) {
    // The readers hold coordinates in single precision.
    EXPECT_NEAR(m.min[axis], kSampleMin[axis], 1e-5) << report;
    EXPECT_NEAR(m.max[axis], kSampleMax[axis], 1e-5) << report;
  }
}

class PovRayReads : public ::testing::TestWithParam<const char*> {};

TEST_P(PovRayReads, IncludeRendersWithoutParseError) {
  REQUIRE_READER("povray", "command -v povray");
  ScratchDir dir;
  ConvertSample(dir, GetParam());
  RunResult render = Shell("bash '" + kReaders + "/povray_render.sh' sample.inc sample.png", dir.path());
  ASSERT_EQ(render.status, 0) << render.out << render.err;
  RunResult pixels = Shell("python3 '" + kReaders + "/png_pixels.py' sample.png", dir.path());
  ASSERT_EQ(pixels.status, 0) << pixels.err;
  int total = 0, differing = 0;
  std::istringstream in(pixels.out);
  std::string word;
  in >> word >> total >> word >> differing;
  EXPECT_EQ(total, 160 * 120) << pixels.out;
  // The model fills a good part of the frame, not a stray pixel or two.
  EXPECT_GT(differing, total / 20) << pixels.out;
}

INSTANTIATE_TEST_SUITE_P(Includes, PovRayReads, ::testing::Values("/o2", "/o8 /r0.05", "/o9 /r0.05"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("type") + std::to_string(std::atoi(info.param + 2));
                         });

TEST(CoinReads, WrlStrictlyWithOurTrianglesAndBounds) {
  REQUIRE_READER("Coin (python3-pivy)", Limited("/usr/bin/python3 -c 'import pivy.coin'"));
  ScratchDir dir;
  ConvertSample(dir, "/o12");
  RunResult read = Shell("/usr/bin/python3 '" + kReaders + "/coin_read.py' sample.wrl", dir.path());
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err, "");
  ExpectSampleMesh(ParseReport(read.out), read.out);
}

TEST(Tovrmlx3dReads, WrlWithoutAnyMessage) {
  REQUIRE_READER("tovrmlx3d (view3dscene)", "command -v tovrmlx3d");
  ScratchDir dir;
  ConvertSample(dir, "/o12");
  RunResult read = Shell("tovrmlx3d sample.wrl", dir.path());
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.err, "");
  EXPECT_NE(read.out.find("IndexedFaceSet"), std::string::npos);
}

TEST(RwxLoaderReads, RwxWithOurTrianglesAndBounds) {
  std::string node = kReaders + "/node";
  REQUIRE_READER("three-rwx-loader (npm ci in tests/readers/node)",
                 "command -v node && test -d '" + node + "/node_modules/three-rwx-loader'");
  ScratchDir dir;
  ConvertSample(dir, "/o11");
  RunResult read = Shell("node '" + node + "/read_rwx.mjs' sample.rwx", dir.path());
  ASSERT_EQ(read.status, 0) << read.err;
  ExpectSampleMesh(ParseReport(read.out), read.out);
}

// tests/fixtures/readers/boxes.raw: two boxes whose bounds differ on every
// axis and from their mirror images.
//   slab: (-1, 0.5, -4) to (3, 2, -2.5), 4 x 1.5 x 1.5 = 9, every face wound
//         counter-clockwise seen from outside;
//   post: (4, -3, 0) to (4.5, -1, 5), 0.5 x 2 x 5 = 5, every face wound the
//         other way.
// Twelve triangles each, every feature edge parallel to an axis.
struct Box {
  double min[3], max[3];
};

void ConvertBoxes(const ScratchDir& dir, const std::string& options, RunResult* run = nullptr) {
  e2e::WriteFile(dir / "boxes.raw", e2e::Fixture("readers/boxes.raw"));
  RunResult r = e2e::RunZorvex("boxes.raw " + options, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  if (run) *run = r;
}

struct NamedBox {
  std::string name;
  Box box;
};

// The object reports of /v: "Object    : NAME", then "Min : <x,y,z>" and
// "Max : <x,y,z>". Progress lines end in "\r" and share a line with what
// follows them.
std::vector<NamedBox> ReportedBounds(const std::string& err) {
  std::vector<NamedBox> objects;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    size_t cr = line.rfind('\r');
    if (cr != std::string::npos) line = line.substr(cr + 1);
    Box b;
    if (line.rfind("Object    : ", 0) == 0) {
      objects.push_back({line.substr(12), {}});
    } else if (!objects.empty() && std::sscanf(line.c_str(), "Min : <%lf,%lf,%lf>", &b.min[0], &b.min[1], &b.min[2]) == 3) {
      std::copy(b.min, b.min + 3, objects.back().box.min);
    } else if (!objects.empty() && std::sscanf(line.c_str(), "Max : <%lf,%lf,%lf>", &b.max[0], &b.max[1], &b.max[2]) == 3) {
      std::copy(b.max, b.max + 3, objects.back().box.max);
    }
  }
  return objects;
}

// "extent NAME minx miny minz maxx maxy maxz" records of povray_extents.sh.
std::vector<NamedBox> PovRayExtents(const std::string& text) {
  std::vector<NamedBox> objects;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (word != "extent") continue;
    NamedBox o;
    in >> o.name >> o.box.min[0] >> o.box.min[1] >> o.box.min[2] >> o.box.max[0] >> o.box.max[1] >> o.box.max[2];
    objects.push_back(o);
  }
  return objects;
}

struct ExtentCase {
  const char* options;
  double grow;  // how far the solids reach beyond the points: the radius
  Box slab, post;  // the bounds the report must show, worked out by hand
};

// A wire or blob object reaches one radius beyond its feature vertices (a
// sphere on each); a mesh reaches exactly its points.
const ExtentCase kExtentCases[] = {
    {"/o2", 0, {{-1, 0.5, -4}, {3, 2, -2.5}}, {{4, -3, 0}, {4.5, -1, 5}}},
    {"/o8 /r0.1", 0.1, {{-1, 0.5, -4}, {3, 2, -2.5}}, {{4, -3, 0}, {4.5, -1, 5}}},
    {"/o9 /r0.1", 0.1, {{-1, 0.5, -4}, {3, 2, -2.5}}, {{4, -3, 0}, {4.5, -1, 5}}},
    // Y and Z swapped, then doubled.
    {"/o2 /t3 /x2", 0, {{-2, -8, 1}, {6, -5, 4}}, {{8, 0, -6}, {9, 10, -2}}},
    {"/o8 /r0.25 /t3 /x2", 0.25, {{-2, -8, 1}, {6, -5, 4}}, {{8, 0, -6}, {9, 10, -2}}},
    {"/o9 /r0.3 /t3 /x2", 0.3, {{-2, -8, 1}, {6, -5, 4}}, {{8, 0, -6}, {9, 10, -2}}},
};

class PovRayExtentsMatch : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(PovRayExtentsMatch, EveryDeclaredObjectSpansItsReportedBounds) {
  REQUIRE_READER("povray", "command -v povray");
  const ExtentCase& c = GetParam();
  ScratchDir dir;
  RunResult run;
  ConvertBoxes(dir, std::string(c.options) + " /v", &run);
  const std::vector<NamedBox> reported = ReportedBounds(run.err);
  ASSERT_EQ(reported.size(), 2u) << run.err;
  EXPECT_EQ(reported[0].name, "slab");
  EXPECT_EQ(reported[1].name, "post");
  RunResult pov = Shell("bash '" + kReaders + "/povray_extents.sh' boxes.inc", dir.path());
  ASSERT_EQ(pov.status, 0) << pov.out << pov.err;
  const std::vector<NamedBox> extents = PovRayExtents(pov.out);
  ASSERT_EQ(extents.size(), reported.size()) << pov.out;
  const Box* hand[] = {&c.slab, &c.post};
  for (size_t o = 0; o < reported.size(); ++o) {
    SCOPED_TRACE(reported[o].name);
    EXPECT_EQ(extents[o].name, reported[o].name);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(reported[o].box.min[axis], hand[o]->min[axis], 1e-9) << "axis " << axis;
      EXPECT_NEAR(reported[o].box.max[axis], hand[o]->max[axis], 1e-9) << "axis " << axis;
      // POV-Ray keeps extents in single precision.
      EXPECT_NEAR(extents[o].box.min[axis], reported[o].box.min[axis] - c.grow, 1e-4) << "axis " << axis << "\n" << pov.out;
      EXPECT_NEAR(extents[o].box.max[axis], reported[o].box.max[axis] + c.grow, 1e-4) << "axis " << axis << "\n" << pov.out;
    }
  }
}

std::string CaseName(const char* options) {
  std::string name;
  for (const char* p = options; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name.empty() ? "defaults" : name;
}

INSTANTIATE_TEST_SUITE_P(Boxes, PovRayExtentsMatch, ::testing::ValuesIn(kExtentCases),
                         [](const ::testing::TestParamInfo<ExtentCase>& info) { return CaseName(info.param.options); });

// What a reader must find in boxes.raw: all 24 triangles, the bounds, and the
// signed volume of its triangles in the corner order it read. As drawn, the
// slab counts +9 and the post -5. Unification turns each box outward (its top
// seed counter-clockwise seen from above), +9 +5. A Y/Z swap mirrors the
// model, so the drawn windings count -9 +5.
struct OrientedCase {
  const char* options;
  Box bounds;
  double volume;
};

const OrientedCase kOrientedCases[] = {
    {"", {{-1, -3, -4}, {4.5, 2, 5}}, 4},
    {"/u", {{-1, -3, -4}, {4.5, 2, 5}}, 14},
    {"/t3", {{-1, -4, -3}, {4.5, 5, 2}}, -4},
    {"/t3 /u", {{-1, -4, -3}, {4.5, 5, 2}}, 14},
    {"/x2", {{-2, -6, -8}, {9, 4, 10}}, 32},
};

void ExpectOrientedBoxes(const OrientedCase& c, const RunResult& read) {
  ASSERT_EQ(read.status, 0) << read.err;
  const ReadMesh m = ParseReport(read.out);
  EXPECT_EQ(m.triangles, 24) << read.out;
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(m.min[axis], c.bounds.min[axis], 1e-5) << "axis " << axis << "\n" << read.out;
    EXPECT_NEAR(m.max[axis], c.bounds.max[axis], 1e-5) << "axis " << axis << "\n" << read.out;
  }
  EXPECT_NEAR(m.volume, c.volume, 1e-4) << read.out;
}

class OrientedBoxes : public ::testing::TestWithParam<OrientedCase> {};

TEST_P(OrientedBoxes, CoinSeesBoundsAndWinding) {
  REQUIRE_READER("Coin (python3-pivy)", Limited("/usr/bin/python3 -c 'import pivy.coin'"));
  ScratchDir dir;
  ConvertBoxes(dir, std::string("/o12 ") + GetParam().options);
  RunResult read = Shell("/usr/bin/python3 '" + kReaders + "/coin_read.py' boxes.wrl", dir.path());
  EXPECT_EQ(read.err, "");
  ExpectOrientedBoxes(GetParam(), read);
}

TEST_P(OrientedBoxes, RwxLoaderSeesBoundsAndWinding) {
  std::string node = kReaders + "/node";
  REQUIRE_READER("three-rwx-loader (npm ci in tests/readers/node)",
                 "command -v node && test -d '" + node + "/node_modules/three-rwx-loader'");
  ScratchDir dir;
  ConvertBoxes(dir, std::string("/o11 ") + GetParam().options);
  ExpectOrientedBoxes(GetParam(), Shell("node '" + node + "/read_rwx.mjs' boxes.rwx", dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Boxes, OrientedBoxes, ::testing::ValuesIn(kOrientedCases),
                         [](const ::testing::TestParamInfo<OrientedCase>& info) { return CaseName(info.param.options); });

}  // namespace
}  // namespace zorvex::scene_test
