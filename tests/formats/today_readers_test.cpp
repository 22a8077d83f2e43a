// Our Wavefront OBJ, STL, glTF and POV-Ray mesh2 output, read by the programs
// people open such files in: the Khronos glTF-Validator, assimp, three.js's
// loaders and POV-Ray. Each must find the triangles zorvex wrote, counted
// from its RAW output of the same input, within the same bounds, with every
// stored normal on the front side of its triangle as the reader takes the
// front from the corner order; POV-Ray must draw the mesh2 include as it
// draws the type 2 include of the same model. A reader that is not
// installed skips its test, except under CI=true, where the test fails
// instead; a conversion that fails is always a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/up_axis.h"
#include "e2e/e2e_util.h"
#include "readers/reader_probe.h"

namespace zorvex::e2e {
namespace {

const std::string kReaders = std::string(ZORVEX_SOURCE_DIR) + "/tests/readers";
const std::string kNode = kReaders + "/node";

// Every reader runs under this limit, so a hang fails the test instead of
// stopping the suite.
const std::string kTimeout = "timeout 300 ";

RunResult Shell(const std::string& command, const fs::path& dir) {
  fs::path out = dir / ".reader-out", err = dir / ".reader-err";
  std::string line = "cd '" + dir.string() + "' && " + kTimeout + command + " >'" + out.string() + "' 2>'" +
                     err.string() + "'";
  int raw = std::system(line.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

const char* const kNodeProbe = "command -v node && test -d '" ZORVEX_SOURCE_DIR
                               "/tests/readers/node/node_modules/three' && test -d '" ZORVEX_SOURCE_DIR
                               "/tests/readers/node/node_modules/gltf-validator'";

struct Mesh {
  long triangles = 0;
  double min[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double max[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

// The triangles of zorvex's RAW output: every line of nine numbers.
Mesh RawTriangles(const std::string& text) {
  Mesh m;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::vector<double> numbers;
    for (std::string word; in >> word;) {
      char* end = nullptr;
      double v = std::strtod(word.c_str(), &end);
      if (*end != '\0') break;
      numbers.push_back(v);
    }
    if (numbers.size() != 9) continue;
    ++m.triangles;
    for (int k = 0; k < 9; ++k) {
      m.min[k % 3] = std::min(m.min[k % 3], numbers[static_cast<size_t>(k)]);
      m.max[k % 3] = std::max(m.max[k % 3], numbers[static_cast<size_t>(k)]);
    }
  }
  return m;
}

// "triangles N", "min x y z", "max x y z" as the node scripts print them.
Mesh ScriptReport(const std::string& text) {
  Mesh m;
  m.triangles = -1;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (word == "triangles") in >> m.triangles;
    if (word == "min") in >> m.min[0] >> m.min[1] >> m.min[2];
    if (word == "max") in >> m.max[0] >> m.max[1] >> m.max[2];
  }
  return m;
}

// "Minimum point (x y z)" or "Maximum point (x y z)", the numbers captured.
std::regex PointPattern(const std::string& which) {
  std::string pattern = which;
  pattern.append(" point\\s+\\(");
  for (int k = 0; k < 3; ++k) pattern.append(k > 0 ? " " : "").append(R"((-?[0-9.]+(?:e[-+]?\d+)?))");
  pattern.append("\\)");
  return std::regex(pattern);
}

// "Faces: N" and the bounds of assimp info.
Mesh AssimpReport(const std::string& text) {
  Mesh m;
  m.triangles = -1;
  std::smatch match;
  if (std::regex_search(text, match, std::regex(R"(\nFaces:\s+(\d+))"))) m.triangles = std::stol(match[1]);
  if (std::regex_search(text, match, PointPattern("Minimum"))) {
    for (int k = 0; k < 3; ++k) m.min[k] = std::stod(match[k + 1]);
  }
  if (std::regex_search(text, match, PointPattern("Maximum"))) {
    for (int k = 0; k < 3; ++k) m.max[k] = std::stod(match[k + 1]);
  }
  return m;
}

void ExpectSameMesh(const Mesh& read, const Mesh& written, const std::string& what) {
  EXPECT_EQ(read.triangles, written.triangles) << what;
  if (written.triangles == 0) return;
  for (int axis = 0; axis < 3; ++axis) {
    // Readers hold single-precision coordinates; the RAW text has six decimals.
    double tolerance = 1e-5 + 1e-6 * std::max(std::fabs(written.min[axis]), std::fabs(written.max[axis]));
    EXPECT_NEAR(read.min[axis], written.min[axis], tolerance) << what << " axis " << axis;
    EXPECT_NEAR(read.max[axis], written.max[axis], tolerance) << what << " axis " << axis;
  }
}

// How the stored normals of a file agree with its winding:
// "normals C against A flat F min_dot D" as read_mesh.mjs and obj_normals.py
// print it.
struct NormalReport {
  long corners = -1, against = -1, flat = -1;
  double minDot = -2;
};

NormalReport NormalsOf(const std::string& text) {
  NormalReport n;
  std::smatch match;
  if (std::regex_search(text, match, std::regex(R"(normals (\d+) against (\d+) flat (\d+) min_dot (\S+))"))) {
    n.corners = std::stol(match[1]);
    n.against = std::stol(match[2]);
    n.flat = std::stol(match[3]);
    n.minDot = std::stod(match[4]);
  }
  return n;
}

// Every corner of every triangle that has a face normal carries a normal on
// its front side; facet normals (STL) are the face normal itself.
void ExpectNormalsFollowTheWinding(const NormalReport& n, long triangles, bool facetNormals, const std::string& what) {
  EXPECT_EQ(n.against, 0) << what;
  EXPECT_EQ(n.corners + 3 * n.flat, 3 * triangles) << what;
  EXPECT_LE(n.flat, triangles / 100) << what;
  if (n.corners > 0) {
    EXPECT_GT(n.minDot, facetNormals ? 0.99 : 0.0) << what;
  }
}

// Real files that are no model of their type: zorvex refuses them ("No .3DS
// File", exit status 1), so no reader is given a file of them.
const std::set<std::string> kRefused = {"asp__empty.3ds", "o3d__wrong.3ds"};
// Real files that convert to models without a triangle (an empty file, an
// OBJ whose faces are all degenerate).
const std::set<std::string> kEmpty = {"asp__empty.raw", "asp__number_formats.obj"};

struct Source {
  std::string path;     // relative to the source tree
  std::string options;  // the input type
  std::string Name() const { return fs::path(path).filename().string(); }
  std::string Base() const { return fs::path(path).stem().string(); }
  // The up axis of the RAW output's coordinates: the input's own for the
  // first formats (RAW, 3DS), which keep their coordinates, else RAW's (Y).
  UpAxis RawOutputUp() const { return options == "/i1" ? UpAxis::kZ : UpAxis::kY; }
};

// The bounds of a mesh after the turn, worked out from where the turn sends
// each axis: Z up to Y up is (x, z, -y), Y up to Z up is (x, -z, y).
Mesh Turned(const Mesh& m, UpTurn turn) {
  Mesh t = m;
  if (turn == UpTurn::kZUpToYUp) {
    t.min[1] = m.min[2], t.max[1] = m.max[2];
    t.min[2] = -m.max[1], t.max[2] = -m.min[1];
  } else if (turn == UpTurn::kYUpToZUp) {
    t.min[1] = -m.max[2], t.max[1] = -m.min[2];
    t.min[2] = m.min[1], t.max[2] = m.max[1];
  }
  return t;
}

// The up axis of each of today's outputs the readers check.
UpAxis OutputUp(const std::string& type) { return type == "/o14" ? UpAxis::kZ : UpAxis::kY; }

void PrintTo(const Source& s, std::ostream* out) { *out << s.path << " " << s.options; }

// The shipped sample and every real file of the fixtures: 3DS, RAW, OBJ, STL.
std::vector<Source> Sources() {
  std::vector<Source> sources = {{"examples/chess.raw", ""}};
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(ZORVEX_FIXTURES) / "realdata")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (kRefused.count(file.filename().string())) continue;
    std::string relative = "tests/fixtures/realdata/" + file.filename().string();
    if (extension == ".raw") sources.push_back({relative, ""});
    if (extension == ".3ds") sources.push_back({relative, "/i1"});
    if (extension == ".obj") sources.push_back({relative, "/i3"});
    if (extension == ".stl") sources.push_back({relative, "/i4"});
  }
  // Scenes as shipped: a model with the images it names beside it.
  std::vector<fs::path> scenes;
  for (const auto& entry : fs::directory_iterator(fs::path(ZORVEX_FIXTURES) / "scenes")) scenes.push_back(entry.path());
  std::sort(scenes.begin(), scenes.end());
  for (const fs::path& scene : scenes) {
    for (const auto& entry : fs::directory_iterator(scene)) {
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      if (extension == ".3ds") {
        sources.push_back(
            {"tests/fixtures/scenes/" + scene.filename().string() + "/" + entry.path().filename().string(), "/i1"});
      }
    }
  }
  return sources;
}

class TodayReaders : public ::testing::TestWithParam<Source> {
 protected:
  // The quoted input file, the output type and the input type.
  std::string Arguments(const std::string& type) const {
    const Source& s = GetParam();
    std::string args = "'";
    args.append(s.Name()).append("' ").append(type).append(" ").append(s.options);
    return args;
  }

  // Converts the source in the scratch directory to RAW and returns the
  // triangles written. A conversion that fails (or a fixture that is
  // missing) is a failure of the test, never a reason to skip it.
  bool Written(Mesh& written) {
    const Source& s = GetParam();
    const fs::path source = fs::path(ZORVEX_SOURCE_DIR) / s.path;
    if (!fs::exists(source)) {
      ADD_FAILURE() << "fixture missing: " << source;
      return false;
    }
    if (s.path.rfind("tests/fixtures/scenes/", 0) == 0) {
      for (const auto& entry : fs::directory_iterator(source.parent_path())) {
        WriteFile(dir_ / entry.path().filename(), ReadFile(entry.path()));
      }
    }
    WriteFile(dir_ / s.Name(), ReadFile(source));
    RunResult r = RunZorvex(Arguments("/o0"), dir_.path());
    if (r.status != 0) {
      ADD_FAILURE() << "zorvex " << Arguments("/o0") << " failed: " << r.err;
      return false;
    }
    bool rawInput = s.options.empty();
    written = RawTriangles(ReadFile(dir_ / (rawInput ? "$$$.raw" : s.Base() + ".raw")));
    EXPECT_EQ(written.triangles == 0, kEmpty.count(s.Name()) == 1) << s.Name() << ": " << written.triangles;
    return true;
  }

  // Converts the source to the output type; the path of its first file.
  std::string Convert(const std::string& type, const std::string& extension) {
    const Source& s = GetParam();
    RunResult r = RunZorvex(Arguments(type), dir_.path());
    EXPECT_EQ(r.status, 0) << type << r.err;
    // An output in the input's own format is written as "$$$", never over the input.
    std::string inputExtension = fs::path(s.path).extension().string();
    std::transform(inputExtension.begin(), inputExtension.end(), inputExtension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return (inputExtension == "." + extension ? std::string("$$$") : s.Base()) + "." + extension;
  }

  // Whether a 3DS source's keyframer holds object nodes, read from its
  // bytes by an independent walk.
  bool HasNodeTree() {
    if (GetParam().options != "/i1") return false;
    RunResult walk = Shell("python3 '" + std::string(ZORVEX_SOURCE_DIR) + "/tests/formats/chunked/walk_3ds.py' '" +
                               GetParam().Name() + "'",
                           dir_.path());
    EXPECT_EQ(walk.status, 0) << walk.err;
    return walk.out.find("\"nodes\": []") == std::string::npos;
  }

  ScratchDir dir_;
};

TEST_P(TodayReaders, GltfValidatorFindsNoErrorOrWarning) {
  REQUIRE_READER("glTF-Validator (npm ci in tests/readers/node)", kNodeProbe);
  Mesh written;
  if (!Written(written)) return;
  std::string glb = Convert("/o15", "glb");
  RunResult v = Shell("node '" + kNode + "/validate_gltf.mjs' '" + glb + "'", dir_.path());
  ASSERT_EQ(v.status, 0) << v.err;
  EXPECT_NE(v.out.find("errors 0\n"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("warnings 0\n"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("triangles " + std::to_string(written.triangles) + "\n"), std::string::npos) << v.out;
}

TEST_P(TodayReaders, AssimpReadsOurTrianglesBoundsAndNormals) {
  REQUIRE_READER("assimp (assimp-utils)", "command -v assimp");
  Mesh written;
  if (!Written(written)) return;
  // assimp refuses a file without a face; kEmpty holds exactly those.
  if (written.triangles == 0) return;
  for (auto [type, extension] : {std::pair{"/o13", "obj"}, {"/o14", "stl"}, {"/o15", "glb"}}) {
    // By angle (/s): a model's own smoothing groups may share a normal
    // between faces that look apart, which is theirs to do, not a fault.
    std::string file = Convert(std::string(type) + " /s70", extension);
    RunResult r = Shell("assimp info '" + file + "'", dir_.path());
    EXPECT_EQ(r.status, 0) << file << r.out << r.err;
    // A GLB draws each instance of the node tree; three.js checks it against assimp.
    if (extension == std::string("glb") && HasNodeTree()) continue;
    ExpectSameMesh(AssimpReport(r.out), Turned(written, TurnBetween(GetParam().RawOutputUp(), OutputUp(type))), file);
    // What assimp read, written back out as OBJ with its normals.
    RunResult exported = Shell("assimp export '" + file + "' assimp_read.obj", dir_.path());
    ASSERT_EQ(exported.status, 0) << file << exported.out << exported.err;
    RunResult normals = Shell("python3 '" + kReaders + "/obj_normals.py' assimp_read.obj", dir_.path());
    ASSERT_EQ(normals.status, 0) << normals.err;
    EXPECT_NE(normals.out.find("triangles " + std::to_string(written.triangles) + " "), std::string::npos)
        << file << " " << normals.out;
    ExpectNormalsFollowTheWinding(NormalsOf(normals.out), written.triangles, extension == std::string("stl"),
                                  file + " through assimp");
  }
}

TEST_P(TodayReaders, ThreeJsLoadersReadOurTrianglesAndBounds) {
  REQUIRE_READER("three.js (npm ci in tests/readers/node)", kNodeProbe);
  Mesh written;
  if (!Written(written)) return;
  for (auto [type, extension] : {std::pair{"/o13", "obj"}, {"/o14", "stl"}, {"/o15", "glb"}}) {
    std::string file = Convert(std::string(type) + " /s70", extension);
    RunResult r = Shell("node '" + kNode + "/read_mesh.mjs' '" + file + "'", dir_.path());
    EXPECT_EQ(r.status, 0) << file << r.err;
    if (extension == std::string("glb") && HasNodeTree()) {
      // Every instance the keyframer places is drawn, where it places it
      // (the RAW output has each mesh once, where its points lie): three.js
      // must find the bounds assimp finds (assimp counts each mesh once),
      // and at least the RAW output's triangles.
      REQUIRE_READER("assimp (assimp-utils)", "command -v assimp");
      RunResult a = Shell("assimp info '" + file + "'", dir_.path());
      Mesh three = ScriptReport(r.out), assimp = AssimpReport(a.out);
      EXPECT_GE(three.triangles, written.triangles) << file;
      assimp.triangles = three.triangles;
      ExpectSameMesh(three, assimp, file + " against assimp");
      continue;
    }
    ExpectSameMesh(ScriptReport(r.out), Turned(written, TurnBetween(GetParam().RawOutputUp(), OutputUp(type))), file);
    ExpectNormalsFollowTheWinding(NormalsOf(r.out), written.triangles, extension == std::string("stl"),
                                  file + " through three.js");
  }
}

// The mesh2 include against the union of triangles (type 2) of the same
// model, each rendered alone by the same scene: the same triangles with the
// same corner normals make the same picture, so a corner or a normal index
// out of place shows as pixels that differ.
TEST_P(TodayReaders, PovRayDrawsTheMesh2IncludeAsTheTriangleInclude) {
  REQUIRE_READER("povray", "command -v povray");
  Mesh written;
  if (!Written(written)) return;
  if (written.triangles == 0) return;  // nothing to draw; kEmpty holds exactly those
  // Type 2 keeps a 3DS model's coordinates where mesh2 stands it upright;
  // stating the input's up axis turns both alike.
  // Both by angle (/s), so a model's smoothing groups do not set the two apart.
  std::string reference = Convert(GetParam().RawOutputUp() == UpAxis::kZ ? "/o2 /s70 --up=z" : "/o2 /s70", "inc");
  fs::rename(dir_ / reference, dir_ / "triangles.inc");
  RunResult first = Shell("bash '" + kReaders + "/povray_render.sh' triangles.inc reference.png", dir_.path());
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  std::string inc = Convert("/o16 /s70", "inc");
  RunResult render = Shell("bash '" + kReaders + "/povray_render.sh' '" + inc + "' out.png", dir_.path());
  ASSERT_EQ(render.status, 0) << render.out << render.err;
  // A model's materials colour the mesh2 include and not type 2's: then only
  // where each picture shows the model must agree.
  const bool coloured = ReadFile(dir_ / inc).find("texture_list") != std::string::npos;
  RunResult pixels = Shell("python3 '" + kReaders + "/png_pixels.py' out.png reference.png" +
                               (coloured ? " --shape" : ""),
                           dir_.path());
  ASSERT_EQ(pixels.status, 0) << pixels.err;
  int total = 0, differing = 0, unlike = -1;
  std::istringstream in(pixels.out);
  std::string word;
  in >> word >> total >> word >> differing >> word >> unlike;
  EXPECT_EQ(total, 160 * 120) << pixels.out;
  EXPECT_GT(differing, 0) << pixels.out;
  // Every real file draws the same picture both ways; a few pixels of room
  // where the two forms might meet a ray a hair apart. The sample's face
  // corners rotated in the mesh2 include (normals left in place) differ in
  // 47 pixels.
  EXPECT_LE(unlike, total / 4000) << pixels.out;
}

// The files no model can be read from stay refused, whatever the output.
TEST(TodayReadersRefused, FilesOfNoModelAreRefused) {
  for (const std::string& name : kRefused) {
    ScratchDir dir;
    const fs::path source = fs::path(ZORVEX_FIXTURES) / "realdata" / name;
    ASSERT_TRUE(fs::exists(source)) << "fixture missing: " << source;
    WriteFile(dir / name, ReadFile(source));
    RunResult r = RunZorvex("'" + name + "' /i1 /o15", dir.path());
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "No .3DS File\n") << name;
  }
}

// What a 3DS source defines for its faces' materials, from
// source_look_3ds.py, or what three.js saw in our GLB, from read_look.mjs.
struct Look {
  struct Entry {
    std::string colour;  // "r g b" or "none"
    int texture = 0;
  };
  std::map<std::string, Entry> materials;
  std::map<std::string, long> counts;  // the "word N" lines
};

Look ParseLook(const std::string& text) {
  Look look;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(material (.*)\tcolour ([^\t]*)\ttexture ([01]).*)"))) {
      look.materials[m[1]] = {m[2], std::stoi(m[3])};
    } else if (std::regex_match(line, m, std::regex(R"((\w+) (\d+))"))) {
      look.counts[m[1]] = std::stol(m[2]);
    }
  }
  return look;
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  std::istringstream in(text);
  for (double v; in >> v;) numbers.push_back(v);
  return numbers;
}

// three.js, reading our GLB, draws each material the source's faces wear in
// the source's diffuse colour (as displays show it), or with its image where
// the source names one that is there; faces without a material (and
// materials without a colour) in a plain light grey, never metallic black.
TEST_P(TodayReaders, ThreeJsSeesTheSourceMaterials) {
  REQUIRE_READER("three.js (npm ci in tests/readers/node)", kNodeProbe);
  if (GetParam().options != "/i1") GTEST_SKIP() << "the independent material reading is for 3DS sources";
  Mesh written;
  if (!Written(written)) GTEST_SKIP() << "zorvex reads no model from this file";
  if (written.triangles == 0) GTEST_SKIP() << "no triangles, no materials";
  RunResult source = Shell("python3 '" + kReaders + "/source_look_3ds.py' '" + GetParam().Name() + "'", dir_.path());
  ASSERT_EQ(source.status, 0) << source.err;
  std::string glb = Convert("/o15", "glb");
  RunResult three = Shell("node '" + kNode + "/read_look.mjs' '" + glb + "'", dir_.path());
  ASSERT_EQ(three.status, 0) << three.err;
  Look expected = ParseLook(source.out), seen = ParseLook(three.out);
  const std::string grey = "0.800000 0.800000 0.800000";
  for (const auto& [name, want] : expected.materials) {
    auto found = seen.materials.find(name);
    ASSERT_NE(found, seen.materials.end()) << name << "\n" << three.out;
    EXPECT_EQ(found->second.texture, want.texture) << name;
    std::vector<double> colour = Numbers(found->second.colour);
    std::vector<double> wanted = Numbers(want.texture ? "1 1 1" : want.colour == "none" ? grey : want.colour);
    ASSERT_EQ(colour.size(), 3u) << found->second.colour;
    ASSERT_EQ(wanted.size(), 3u) << want.colour;
    // Through linear light in single precision and back.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(colour[static_cast<size_t>(k)], wanted[static_cast<size_t>(k)], 1e-4) << name;
  }
  // Besides them only the plain material, and only for faces without one.
  size_t extra = seen.materials.size() - expected.materials.size();
  EXPECT_EQ(extra, expected.counts["faces_without_material"] > 0 ? 1u : 0u) << three.out;
  if (extra == 1) {
    std::vector<double> plain = Numbers(seen.materials["plain"].colour);
    ASSERT_EQ(plain.size(), 3u) << three.out;
    for (double c : plain) EXPECT_NEAR(c, 0.8, 1e-4);
  }
}

// "Materials: N" of assimp info, and the number of texture coordinate sets
// its dump holds.
std::pair<long, long> AssimpMaterialsAndUvSets(const std::string& file, const fs::path& dir) {
  RunResult info = Shell("assimp info '" + file + "'", dir);
  std::smatch m;
  long materials = -1;
  if (std::regex_search(info.out, m, std::regex(R"(\nMaterials:\s+(\d+))"))) materials = std::stol(m[1]);
  Shell("assimp dump '" + file + "' dump.xml", dir);
  std::string dump = ReadFile(dir / "dump.xml");
  std::set<std::string> sets;
  const std::regex set(R"re(<TextureCoords [^>]*set="(\d+)")re");
  for (std::sregex_iterator it(dump.begin(), dump.end(), set), end; it != end; ++it) {
    sets.insert((*it)[1]);
  }
  return {materials, static_cast<long>(sets.size())};
}

TEST_P(TodayReaders, AssimpReadsTheSourceMaterialAndUvSetCounts) {
  REQUIRE_READER("assimp (assimp-utils)", "command -v assimp");
  if (GetParam().options != "/i1") GTEST_SKIP() << "the independent material reading is for 3DS sources";
  Mesh written;
  if (!Written(written)) GTEST_SKIP() << "zorvex reads no model from this file";
  if (written.triangles == 0) GTEST_SKIP() << "no triangles, no materials";
  RunResult source = Shell("python3 '" + kReaders + "/source_look_3ds.py' '" + GetParam().Name() + "'", dir_.path());
  Look expected = ParseLook(source.out);
  // assimp merges materials that differ only by name, and an image that is
  // not there makes two of the source's differ where ours do not; a
  // material no face wears is not written at all.
  if (expected.counts["textures_missing"] > 0 ||
      expected.counts["materials_defined"] != static_cast<long>(expected.materials.size())) {
    GTEST_SKIP() << "images missing or materials unused: counts differ by design";
  }
  std::string glb = Convert("/o15", "glb");
  auto [sourceMaterials, sourceUvs] = AssimpMaterialsAndUvSets(GetParam().Name(), dir_.path());
  auto [ourMaterials, ourUvs] = AssimpMaterialsAndUvSets(glb, dir_.path());
  EXPECT_GT(sourceMaterials, 0);
  EXPECT_EQ(ourMaterials, sourceMaterials);
  EXPECT_EQ(ourUvs, sourceUvs);
}

INSTANTIATE_TEST_SUITE_P(Files, TodayReaders, ::testing::ValuesIn(Sources()),
                         [](const ::testing::TestParamInfo<Source>& info) {
                           std::string name = info.param.Name();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// One object of 72,000 vertices, more than 16-bit indices can number.
TEST(TodayReadersBig, ObjectBeyond16BitIndicesValidatesAndReadsBack) {
  REQUIRE_READER("glTF-Validator (npm ci in tests/readers/node)", kNodeProbe);
  ScratchDir dir;
  std::ostringstream raw;
  raw << "grid\n";
  const int columns = 300, rows = 240;
  for (int i = 0; i + 1 < columns; ++i) {
    for (int j = 0; j + 1 < rows; ++j) {
      raw << i << ' ' << j << " 0 " << i + 1 << ' ' << j << " 0 " << i + 1 << ' ' << j + 1 << " 0\n";
      raw << i << ' ' << j << " 0 " << i + 1 << ' ' << j + 1 << " 0 " << i << ' ' << j + 1 << " 0\n";
    }
  }
  WriteFile(dir / "grid.raw", raw.str());
  RunResult r = RunZorvex("grid.raw /o15", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const long triangles = 2L * (columns - 1) * (rows - 1);
  RunResult v = Shell("node '" + kNode + "/validate_gltf.mjs' grid.glb", dir.path());
  ASSERT_EQ(v.status, 0) << v.err;
  EXPECT_NE(v.out.find("errors 0\nwarnings 0\ntriangles " + std::to_string(triangles) + "\n"), std::string::npos)
      << v.out;
  RunResult three = Shell("node '" + kNode + "/read_mesh.mjs' grid.glb", dir.path());
  Mesh read = ScriptReport(three.out);
  EXPECT_EQ(read.triangles, triangles) << three.out << three.err;
  EXPECT_EQ(read.max[0], columns - 1);
  EXPECT_EQ(read.max[1], rows - 1);
}

}  // namespace
}  // namespace zorvex::e2e
