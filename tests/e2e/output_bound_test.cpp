// Every output is linear in its input: at most kBytesPerInputByte bytes of
// output per byte of input plus kAllowance, and for the blob wire frame
// (type 9) its run budget of spheres on top. The worst case is crafted from
// what makes output large: OBJ polygons, where two bytes of a face add a
// triangle; coordinates and a radius sized to the edge of the double range,
// where every "%lf" number prints as 317 characters; every edge a feature
// edge and every neighbour smoothed in; and many tiny objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "e2e/e2e_util.h"

namespace zorvex::e2e {
namespace {

constexpr double kBytesPerInputByte = 16000;
constexpr double kAllowance = 65536;
// 1,000,000 spheres beyond the one per edge, each line at most
// "\tsphere { < x,y,z >, r ,1.000000}\r\n" with four numbers of 317 characters.
constexpr double kBlobAllowance = 1000000.0 * 1300;

// 99 points on the curve (t, t^2, t^3), no three in line; polygons through
// all of them in 24 orders; then 300 objects of one small triangle each.
std::string WorstObj() {
  std::ostringstream text;
  for (int t = 1; t <= 99; ++t) text << "v " << t << ' ' << t * t << ' ' << t * t * t << '\n';
  int orders = 0;
  for (int stride = 1; orders < 24; ++stride) {
    if (stride % 3 == 0 || stride % 11 == 0) continue;  // strides coprime to 99 visit every point
    ++orders;
    text << 'f';
    for (int k = 0; k < 99; ++k) text << ' ' << k * stride % 99 + 1;
    text << '\n';
  }
  for (int k = 0; k < 300; ++k) text << "o\nf " << k % 97 + 1 << ' ' << k % 97 + 2 << ' ' << k % 97 + 3 << '\n';
  return text.str();
}

double OutputBytes(const fs::path& dir, const std::string& input) {
  double total = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != input) total += static_cast<double>(fs::file_size(entry.path()));
  return total;
}

TEST(OutputBound, EveryTypeStaysWithinItsBoundOnACraftedWorstCase) {
  for (int type = 0; type <= 16; ++type) {
    // The blob's edges all ask for the most spheres at these sizes, so the
    // sphere budget of the run would fill at 1.3 GB; one triangle's three
    // edges show the widest sphere lines at a fraction of that.
    const std::string input = type == 9 ? std::string("v 1 2 3\nv 97 9409 912673\nv 99 9801 970299\nf 1 2 3\n")
                                        : WorstObj();
    const double inputBytes = static_cast<double>(input.size());
    ScratchDir dir;
    WriteFile(dir / "worst.obj", input);
    // The largest coordinate is 99^3 = 970299 times the sizing, just below the
    // largest double; the radius is near it too.
    RunResult r = RunZorvex("worst.obj /i3 /o" + std::to_string(type) + " /x1.8e302 /r1.7e308 /e0 /s180", dir.path());
    // Types 14 and 15 store single precision and refuse such coordinates.
    EXPECT_EQ(r.status, type == 14 || type == 15 ? 1 : 0) << type << r.err.substr(0, 400);
    double bytes = OutputBytes(dir.path(), "worst.obj");
    double bound = kBytesPerInputByte * inputBytes + kAllowance + (type == 9 ? kBlobAllowance : 0);
    EXPECT_LE(bytes, bound) << "type " << type;
    if (type == 9) {
      std::string inc = ReadFile(dir / "worst.inc");
      size_t longest = 0, spheres = 0;
      for (size_t start = 0, end; (end = inc.find('\n', start)) != std::string::npos; start = end + 1) {
        longest = std::max(longest, end + 1 - start);
        spheres += inc.compare(start, 8, "\tsphere ") == 0;
      }
      EXPECT_EQ(spheres, 3u * 9999u + 3u);
      EXPECT_LE(longest, 1300u);
      EXPECT_GT(longest, 1200u);
    }
    std::printf("type %2d: %.0f bytes from %.0f (%.0f per input byte)\n", type, bytes, inputBytes, bytes / inputBytes);
  }
}

// The blob's own worst case: edges long against the radius, so that every
// edge asks for 9999 spheres and the run budget decides.
TEST(OutputBound, TheBlobStaysWithinItsSphereBudget) {
  ScratchDir dir;
  const std::string input = WorstObj();
  WriteFile(dir / "worst.obj", input);
  RunResult r = RunZorvex("worst.obj /i3 /o9 /e0 /r0.001", dir.path());
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 400);
  EXPECT_NE(r.err.find("Blob spacing limited in "), std::string::npos);
  std::string inc = ReadFile(dir / "worst.inc");
  std::string udo = ReadFile(dir / "worst.udo");
  size_t edgeSpheres = 0;
  for (size_t at = inc.find(" ,1.000000}"); at != std::string::npos; at = inc.find(" ,1.000000}", at + 1)) ++edgeSpheres;
  // The feature edges, counted as the wire frame's cylinders.
  RunResult wire = RunZorvex("worst.obj /i3 /o8 /e0 /r0.001", dir.path());
  ASSERT_EQ(wire.status, 0);
  std::string wireInc = ReadFile(dir / "worst.inc");
  size_t edges = 0;
  for (size_t at = wireInc.find("cylinder"); at != std::string::npos; at = wireInc.find("cylinder", at + 1)) ++edges;
  ASSERT_GT(edges, 1000u);
  // One sphere per edge and the budget beyond it; the scaling's rounding
  // down loses less than one sphere per edge.
  EXPECT_LE(edgeSpheres, 1000000u + edges);
  EXPECT_GT(edgeSpheres, 1000000u);
  double bound = kBytesPerInputByte * static_cast<double>(input.size()) + kAllowance + kBlobAllowance;
  EXPECT_LE(static_cast<double>(inc.size() + udo.size()), bound);
}

}  // namespace
}  // namespace zorvex::e2e
