// The up axis: a conversion from or to today's formats turns the model from
// the input's up axis into the output's; the first formats among themselves
// keep their coordinates unless --up is given.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "e2e/raw_triangles.h"
#include "formats/chunked/chunked_test_util.h"

namespace zorvex::e2e {
namespace {

using Point = std::array<double, 3>;

// The first vertex of the first object or triangle, as the output holds it.
Point FirstPoint(const std::string& text, const std::string& outputType) {
  Point p{NAN, NAN, NAN};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (outputType == "13") {
      if (std::sscanf(line.c_str(), "v %lf %lf %lf", &p[0], &p[1], &p[2]) == 3) return p;
    } else if (outputType == "14") {
      break;
    } else if (outputType == "4") {
      if (std::sscanf(line.c_str(), "Vertex 0: X: %lf Y: %lf Z: %lf", &p[0], &p[1], &p[2]) == 3) return p;
    } else if (std::sscanf(line.c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]) == 3) {
      return p;
    }
  }
  if (outputType == "14" && text.size() >= 84 + 50) {
    float v[3];
    std::memcpy(v, text.data() + 84 + 12, sizeof v);
    return {v[0], v[1], v[2]};
  }
  return p;
}

// A model whose first corner is (1, 2, 3), in each input format.
struct ModelFile {
  std::string file;
  std::string option;
  std::string bytes;
};

ModelFile RawInput() { return {"m.raw", "", "m\n1 2 3 4 5 6 7 8 10\n"}; }
ModelFile StlInput() {
  return {"m.stl", "/i4",
          "solid m\nfacet normal 0 0 0\nouter loop\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8 10\nendloop\nendfacet\n"
          "endsolid m\n"};
}
ModelFile ObjInput() { return {"m.obj", "/i3", "o m\nv 1 2 3\nv 4 5 6\nv 7 8 10\nf 1 2 3\n"}; }
ModelFile ThreeDsInput() {
  using namespace chunked_test;
  return {"m.3ds", "/i1",
          Scene3ds(NamedObject("m", Mesh(PointArray({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}) + FaceArray({{0, 1, 2}}))))};
}

class UpAxis : public E2eTest {
 protected:
  Point Convert(const ModelFile& input, const std::string& outputType, const std::string& extra = "") {
    WriteFile(dir_ / input.file, input.bytes);
    RunResult r = Run(input.file + " " + input.option + " /o" + outputType + " " + extra);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string ext = outputType == "13" ? "obj" : outputType == "14" ? "stl" : outputType == "4" ? "asc" : "raw";
    std::string base = input.file.substr(0, input.file.find('.'));
    std::string name = (input.file == base + "." + ext) ? "$$$." + ext : base + "." + ext;
    return FirstPoint(Output(name), outputType);
  }
};

const Point kAsIs = {1, 2, 3};
const Point kZUpToYUp = {1, 3, -2};
const Point kYUpToZUp = {1, -3, 2};

TEST_F(UpAxis, EachConversionTurnsFromTheInputsUpToTheOutputs) {
  struct Case {
    const char* what;
    ModelFile input;
    std::string outputType;
    std::string extra;
    Point expected;
  };
  const Case cases[] = {
      {"3DS (Z) to OBJ (Y)", ThreeDsInput(), "13", "", kZUpToYUp},
      {"3DS (Z) to STL (Z)", ThreeDsInput(), "14", "", kAsIs},
      {"3DS to RAW: the first formats keep their coordinates", ThreeDsInput(), "0", "", kAsIs},
      {"3DS to RAW with --up=z turns", ThreeDsInput(), "0", "--up=z", kZUpToYUp},
      {"3DS to ASC with --up=y turns Y up to Z up", ThreeDsInput(), "4", "--up=y", kYUpToZUp},
      {"RAW (Y) to OBJ (Y)", RawInput(), "13", "", kAsIs},
      {"RAW (Y) to STL (Z)", RawInput(), "14", "", kYUpToZUp},
      {"RAW stated Z up to OBJ", RawInput(), "13", "--up=z", kZUpToYUp},
      {"STL (Z) to RAW (Y)", StlInput(), "0", "", kZUpToYUp},
      {"STL (Z) to ASC (Z)", StlInput(), "4", "", kAsIs},
      {"STL stated Y up to RAW", StlInput(), "0", "--up=y", kAsIs},
      {"OBJ (Y) to RAW (Y)", ObjInput(), "0", "", kAsIs},
      {"OBJ (Y) to STL (Z)", ObjInput(), "14", "", kYUpToZUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point p = Convert(c.input, c.outputType, c.extra);
    EXPECT_EQ(p, c.expected);
  }
}

TEST_F(UpAxis, AnUnknownAxisIsAUsageError) {
  WriteFile(dir_ / "m.raw", RawInput().bytes);
  for (const char* option : {"--up=x", "--up=", "--up", "--up=yz"}) {
    RunResult r = Run(std::string("m.raw ") + option);
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.out.find("Usage:"), std::string::npos) << option;
  }
}

// The turn is a rotation: a 3DS model's winding, seen from outside, stays
// outward. The RAW writer's normal rule is the same before and after, so a
// triangle facing +Z in 3DS faces +Y after the turn into a Y-up format.
TEST_F(UpAxis, TheTurnIsNoMirror) {
  using namespace chunked_test;
  // Counter-clockwise seen from +Z: (0,0,0) (1,0,0) (0,1,0).
  ModelFile flat{"f.3ds", "/i1",
             Scene3ds(NamedObject("f", Mesh(PointArray({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + FaceArray({{0, 1, 2}}))))};
  WriteFile(dir_ / flat.file, flat.bytes);
  ASSERT_EQ(Run("f.3ds /i1 /o13").status, 0);
  std::istringstream obj(Output("f.obj"));
  std::vector<Point> v;
  std::string line;
  while (std::getline(obj, line)) {
    Point p;
    if (std::sscanf(line.c_str(), "v %lf %lf %lf", &p[0], &p[1], &p[2]) == 3) v.push_back(p);
  }
  ASSERT_EQ(v.size(), 3u);
  // (v1 - v0) x (v2 - v0) points up (+Y) after the turn.
  const Point a = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
  const Point b = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
  const Point n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  EXPECT_EQ(n[0], 0);
  EXPECT_GT(n[1], 0);
  EXPECT_EQ(n[2], 0);
}

}  // namespace
}  // namespace zorvex::e2e
