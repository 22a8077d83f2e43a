// glTF and PLY in, PLY out, through the binary: a PLY file worked out by
// hand, round trips through RAW, the real files of other programs (counted
// by assimp and checked by the Khronos glTF-Validator), and assimp's own PLY
// and glTF exports of the real files read back.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "e2e/e2e_util.h"
#include "readers/reader_probe.h"

namespace zorvex::e2e {
namespace {

using GltfPlyE2e = E2eTest;
using Triangle = std::array<float, 9>;

const fs::path kFixtures = fs::path(ZORVEX_FIXTURES);
const std::string kNode = std::string(ZORVEX_SOURCE_DIR) + "/tests/readers/node";
const char* const kValidatorProbe =
    "command -v node && test -d '" ZORVEX_SOURCE_DIR "/tests/readers/node/node_modules/gltf-validator'";

std::string Capture(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

std::string Quoted(const fs::path& path) {
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// A binary little-endian PLY of zorvex's layout, read without zorvex's code.
struct PlyFile {
  std::string header;
  std::vector<std::array<float, 6>> vertices;  // x y z nx ny nz
  std::vector<std::array<uint32_t, 3>> faces;
};

PlyFile ReadOurPly(const std::string& bytes) {
  PlyFile f;
  const size_t end = bytes.find("end_header\n");
  if (end == std::string::npos) return f;
  f.header = bytes.substr(0, end + 11);
  std::smatch m;
  size_t vertices = 0, faces = 0;
  if (std::regex_search(f.header, m, std::regex("element vertex (\\d+)\n"))) vertices = std::stoul(m[1]);
  if (std::regex_search(f.header, m, std::regex("element face (\\d+)\n"))) faces = std::stoul(m[1]);
  size_t at = f.header.size();
  if (bytes.size() != at + vertices * 24 + faces * 13) return f;
  for (size_t v = 0; v < vertices; ++v, at += 24) {
    std::array<float, 6> values;
    std::memcpy(values.data(), bytes.data() + at, 24);
    f.vertices.push_back(values);
  }
  for (size_t t = 0; t < faces; ++t, at += 13) {
    EXPECT_EQ(bytes[at], 3);
    std::array<uint32_t, 3> corners;
    std::memcpy(corners.data(), bytes.data() + at + 1, 12);
    f.faces.push_back(corners);
  }
  return f;
}

// Every triangle of a RAW text: lines of nine numbers, as floats.
std::vector<Triangle> RawTriangles(const std::string& text) {
  std::vector<Triangle> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    Triangle t;
    size_t n = 0;
    for (double v; n < 9 && in >> v; ++n) t[n] = static_cast<float>(v);
    if (n == 9) out.push_back(t);
  }
  return out;
}

std::vector<Triangle> PlyTriangles(const PlyFile& f) {
  std::vector<Triangle> out;
  for (const auto& face : f.faces) {
    Triangle t;
    for (size_t k = 0; k < 3; ++k) {
      for (size_t c = 0; c < 3; ++c) t[3 * k + c] = f.vertices.at(face[k])[c];
    }
    out.push_back(t);
  }
  return out;
}

TEST_F(GltfPlyE2e, PlyOutputWorkedOutByHand) {
  // A flat square (one normal, four vertices) and a fold of two triangles at
  // 90 degrees: with /s70 the fold's two shared vertices are split, six in all.
  WriteFile(dir_ / "m.raw",
            "square\n0 0 0 1 0 0 0 1 0\n1 0 0 1 1 0 0 1 0\nfold\n0 0 0 1 0 0 0 1 0\n1 0 0 0 0 0 0 0 1\n");
  RunResult r = Run("m /o17");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bytes = Output("m.ply");
  const PlyFile f = ReadOurPly(bytes);
  EXPECT_EQ(f.header,
            "ply\nformat binary_little_endian 1.0\ncomment zorvex\nelement vertex 10\nproperty float x\n"
            "property float y\nproperty float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
            "element face 4\nproperty list uchar uint vertex_indices\nend_header\n");
  // RAW stands along Y and PLY along Z: every point and normal (x, y, z) is
  // written as (x, -z, y).
  const std::vector<std::array<float, 6>> vertices = {
      {0, 0, 0, 0, -1, 0}, {1, 0, 0, 0, -1, 0}, {0, 0, 1, 0, -1, 0}, {1, 0, 1, 0, -1, 0}, {0, 0, 0, 0, -1, 0},
      {1, 0, 0, 0, -1, 0}, {0, 0, 1, 0, -1, 0}, {1, 0, 0, 0, 0, 1},  {0, 0, 0, 0, 0, 1},  {0, -1, 0, 0, 0, 1}};
  EXPECT_EQ(f.vertices, vertices);
  const std::vector<std::array<uint32_t, 3>> faces = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(f.faces, faces);
}

// Found by the fuzzer: with nothing gathered, the writer copied from no storage.
TEST_F(GltfPlyE2e, AModelWithoutTrianglesIsAnEmptyPly) {
  WriteFile(dir_ / "e.raw", "");
  ASSERT_EQ(Run("e /o17").status, 0);
  EXPECT_EQ(Output("e.ply"),
            "ply\nformat binary_little_endian 1.0\ncomment zorvex\nelement vertex 0\nproperty float x\n"
            "property float y\nproperty float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
            "element face 0\nproperty list uchar uint vertex_indices\nend_header\n");
}

TEST_F(GltfPlyE2e, PlyThroughRawAndBackKeepsEveryPosition) {
  // Big-endian, doubles and a pentagon: the numbers are exact in float and
  // in RAW's six decimals.
  std::string ply = "ply\nformat binary_big_endian 1.0\nelement vertex 6\nproperty double x\nproperty double y\n"
                    "property double z\nelement face 2\nproperty list uchar ushort vertex_indices\nend_header\n";
  auto put = [&](auto v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    for (size_t k = sizeof v; k-- > 0;) ply.push_back(b[k]);
  };
  const double points[6][3] = {{0, 0, 0}, {2.5, 0, 0}, {3, 1.25, 0}, {1.25, 2, 0}, {-0.5, 1, 0}, {1, 1, -3.75}};
  for (const auto& p : points) put(p[0]), put(p[1]), put(p[2]);
  put(uint8_t{5});
  for (uint16_t i : {0, 1, 2, 3, 4}) put(i);
  put(uint8_t{3});
  for (uint16_t i : {0, 5, 1}) put(i);
  WriteFile(dir_ / "scan.ply", ply);
  ASSERT_EQ(Run("scan.ply /i6 /o0").status, 0);
  const std::vector<Triangle> first = RawTriangles(Output("scan.raw"));
  ASSERT_EQ(first.size(), 4u);
  // The PLY written from the RAW file takes the source's place.
  ASSERT_EQ(Run("scan.raw /o17").status, 0);
  const PlyFile back = ReadOurPly(Output("scan.ply"));
  // Back in PLY's Z-up frame, the source's own points: RAW's (x, y, z) is (x, -z, y).
  std::vector<Triangle> turnedBack = first;
  for (Triangle& t : turnedBack) {
    for (size_t k = 0; k < 9; k += 3) {
      const float y = t[k + 1], z = t[k + 2];
      t[k + 1] = 0 - z;
      t[k + 2] = y;
    }
  }
  EXPECT_EQ(PlyTriangles(back), turnedBack);
  EXPECT_EQ(turnedBack[3], (Triangle{0, 0, 0, 1, 1, -3.75f, 2.5f, 0, 0}));
  // And the PLY zorvex wrote reads as the same triangles.
  fs::rename(dir_ / "scan.ply", dir_ / "again.ply");
  ASSERT_EQ(Run("again /i6 /o0").status, 0);
  EXPECT_EQ(RawTriangles(Output("again.raw")), first);
}

TEST_F(GltfPlyE2e, GltfThroughRawAndBackKeepsEveryPosition) {
  const fs::path box = kFixtures / "gltfply" / "BoxTextured";
  for (const auto& e : fs::directory_iterator(box)) fs::copy_file(e.path(), dir_ / e.path().filename());
  ASSERT_EQ(Run("BoxTextured.gltf /i5 /o0").status, 0);
  const std::vector<Triangle> first = RawTriangles(Output("BoxTextured.raw"));
  ASSERT_EQ(first.size(), 12u);
  ASSERT_EQ(Run("BoxTextured.raw /o15").status, 0);
  fs::rename(dir_ / "BoxTextured.glb", dir_ / "back.glb");
  ASSERT_EQ(Run("back.glb /i5 /o0").status, 0);
  EXPECT_EQ(RawTriangles(Output("back.raw")), first);
}

int AssimpFaces(const fs::path& file) {
  const std::string info = Capture("timeout 60 assimp info '" + file.string() + "' 2>&1");
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("\nFaces:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

struct RealFile {
  const char* path;  // under tests/fixtures/gltfply
  const char* option;
  size_t triangles;
  const char* err;
};
const RealFile kRealFiles[] = {
    {"asp__cube.ply", "/i6", 12, ""},
    {"asp__cube_binary.ply", "/i6", 12, ""},
    {"asp__cube_uv.ply", "/i6", 12, ""},
    {"asp__float-color.ply", "/i6", 1, ""},
    {"BoxTextured/BoxTextured.gltf", "/i5", 12, ""},
    {"asp__BoxTextured.glb", "/i5", 12, ""},
    {"generator/Mesh_PrimitiveMode_00.gltf", "/i5", 0, "Points skipped: zorvex reads surfaces\n"},
    {"generator/Mesh_PrimitiveMode_01.gltf", "/i5", 0, "Lines skipped: zorvex reads surfaces\n"},
    {"generator/Mesh_PrimitiveMode_04.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_05.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_06.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_11.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_12.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_13.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_14.gltf", "/i5", 2, ""},
    {"generator/Mesh_PrimitiveMode_15.gltf", "/i5", 2, ""},
};

// The folder of each real file is copied whole, as glTF files come with
// their buffers and images.
fs::path CopyReal(const RealFile& real, const fs::path& dir) {
  const fs::path source = kFixtures / "gltfply" / real.path;
  const fs::path folder = dir / source.parent_path().filename();
  fs::create_directories(folder);
  for (const auto& e : fs::directory_iterator(source.parent_path())) {
    if (e.is_regular_file()) fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  return folder / source.filename();
}

TEST_F(GltfPlyE2e, RealFilesGiveTheirTrianglesUpright) {
  for (const RealFile& real : kRealFiles) {
    SCOPED_TRACE(real.path);
    const fs::path in = CopyReal(real, dir_.path());
    RunResult r = Run(Quoted(in) + " " + real.option + " /o0");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, real.err);
    fs::path raw = in;
    raw.replace_extension(".raw");
    const std::vector<Triangle> triangles = RawTriangles(ReadFile(raw));
    EXPECT_EQ(triangles.size(), real.triangles);
    // The generator's square faces +z: strips and fans keep every front.
    if (std::string(real.path).starts_with("generator/")) {
      for (const Triangle& t : triangles) {
        const double z = (t[3] - t[0]) * (t[7] - t[1]) - (t[4] - t[1]) * (t[6] - t[0]);
        EXPECT_GT(z, 0);
      }
    }
  }
}

TEST_F(GltfPlyE2e, AssimpCountsTheFacesOfOurPly) {
  REQUIRE_READER("assimp (assimp-utils)", "command -v assimp");
  for (const RealFile& real : kRealFiles) {
    if (real.triangles == 0) continue;
    SCOPED_TRACE(real.path);
    const fs::path in = CopyReal(real, dir_.path());
    ASSERT_EQ(Run(Quoted(in) + " " + real.option + " /o17").status, 0);
    fs::path ply = in;
    ply.replace_extension(".ply");
    if (in.extension() == ".ply") ply = in.parent_path() / "$$$.ply";
    EXPECT_EQ(AssimpFaces(ply), static_cast<int>(real.triangles));
  }
  WriteFile(dir_ / "chess.raw", ReadFile(fs::path(ZORVEX_SOURCE_DIR) / "examples" / "chess.raw"));
  ASSERT_EQ(Run("chess /o0").status, 0);
  const size_t written = RawTriangles(Output("$$$.raw")).size();
  ASSERT_EQ(Run("chess /o17").status, 0);
  EXPECT_EQ(AssimpFaces(dir_ / "chess.ply"), static_cast<int>(written));
}

TEST_F(GltfPlyE2e, TheValidatorPassesEveryGltfInAndOut) {
  REQUIRE_READER("glTF-Validator (npm ci in tests/readers/node)", kValidatorProbe);
  for (const RealFile& real : kRealFiles) {
    if (std::string(real.option) != "/i5") continue;
    SCOPED_TRACE(real.path);
    const fs::path in = CopyReal(real, dir_.path());
    const std::string input = Capture("node '" + kNode + "/validate_gltf.mjs' '" + in.string() + "' 2>&1");
    EXPECT_NE(input.find("errors 0\n"), std::string::npos) << input;
    const bool binary = in.extension() == ".glb";
    ASSERT_EQ(Run(Quoted(in) + " /i5 /o15").status, 0);
    fs::path glb = in;
    glb.replace_extension(".glb");
    if (binary) glb = in.parent_path() / "$$$.glb";
    const std::string output = Capture("node '" + kNode + "/validate_gltf.mjs' '" + glb.string() + "' 2>&1");
    EXPECT_NE(output.find("errors 0\nwarnings 0\ntriangles " + std::to_string(real.triangles) + "\n"),
              std::string::npos)
        << output;
  }
}

// assimp writes PLY and glTF of the real files of other formats; zorvex reads
// them back with the triangles it reads from the originals.
TEST_F(GltfPlyE2e, AssimpExportsReadAsTheirSources) {
  REQUIRE_READER("assimp (assimp-utils)", "command -v assimp");
  const fs::path realdata = kFixtures / "realdata";
  struct Source {
    const char* file;
    const char* option;
  } sources[] = {{"asp__box.obj", "/i3"}, {"asp__Spider_binary.stl", "/i4"}, {"o3d__cube.3ds", "/i1"}};
  for (const Source& s : sources) {
    SCOPED_TRACE(s.file);
    fs::copy_file(realdata / s.file, dir_ / s.file);
    fs::permissions(dir_ / s.file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(Run(std::string(s.file) + " " + s.option + " /o0").status, 0);
    const std::string stem = fs::path(s.file).stem().string();
    const size_t expected = RawTriangles(Output(stem + ".raw")).size();
    ASSERT_GT(expected, 0u);
    for (const char* format : {"ply", "plyb", "glb2", "gltf2"}) {
      SCOPED_TRACE(format);
      const std::string extension = std::string(format) == "glb2" ? "glb" : std::string(format) == "gltf2" ? "gltf" : "ply";
      const std::string name = stem + "_" + format + "." + extension;
      ASSERT_EQ(std::system(("cd '" + dir_.path().string() + "' && assimp export " + s.file + " " + name + " -f" +
                             format + " >/dev/null 2>&1")
                                .c_str()),
                0);
      RunResult r = Run(name + (extension == "ply" ? " /i6" : " /i5") + " /o0");
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(RawTriangles(Output(stem + "_" + format + ".raw")).size(), expected);
    }
  }
}

}  // namespace
}  // namespace zorvex::e2e
