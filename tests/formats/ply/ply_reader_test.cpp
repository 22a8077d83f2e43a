#include "formats/ply/ply_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "formats/look_sink.h"

namespace zorvex {
namespace {

using look_test::LookResult;
using look_test::ReadLook;

// Binary values in either byte order.
class Data {
 public:
  explicit Data(bool bigEndian) : big_(bigEndian) {}
  template <typename T>
  Data& Put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    if (big_) std::reverse(b, b + sizeof(T));
    s_.append(b, sizeof(T));
    return *this;
  }
  const std::string& str() const { return s_; }

 private:
  bool big_;
  std::string s_;
};

bool Parse(const std::string& bytes, PlyContents& contents, std::string& fault) {
  return ParsePly(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), contents, fault);
}

// The unit square as a quad and a triangle on top of it, as different
// writers put it: every scalar type somewhere, other elements around.
const std::vector<Vec3> kPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}};
const std::vector<uint32_t> kCorners = {0, 1, 2, 3, 0, 1, 4};
const std::vector<uint32_t> kSizes = {4, 3};

std::string AsciiSquare() {
  return "ply\nformat ascii 1.0\ncomment made by hand\nobj_info x\n"
         "element vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 2\nproperty list uchar int vertex_indices\n"
         "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header\n"
         "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 2\n4 0 1 2 3\n3 0 1 4\n0 1\n";
}

// Binary: x as double, y as short, z as uchar, an unused list and a uint
// property on each vertex; faces with ushort counts and uint indices under
// the name vertex_index; an element without lists between them.
std::string BinarySquare(bool big) {
  std::string header = std::string("ply\r\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                       " 1.0\r\nelement vertex 5\r\nproperty double x\r\nproperty short y\r\n"
                       "property list uchar float extra\r\nproperty uchar z\r\nproperty uint flags\r\n"
                       "element material 2\r\nproperty float shine\r\nproperty char kind\r\n"
                       "element face 2\r\nproperty list ushort uint vertex_index\r\nproperty int8 tag\r\nend_header\r\n";
  Data d(big);
  for (const Vec3& p : kPoints) {
    d.Put<double>(p.x).Put<int16_t>(static_cast<int16_t>(p.y)).Put<uint8_t>(2).Put<float>(7).Put<float>(8);
    d.Put<uint8_t>(static_cast<uint8_t>(p.z)).Put<uint32_t>(99);
  }
  for (int k = 0; k < 2; ++k) d.Put<float>(0.5f).Put<int8_t>(-1);
  d.Put<uint16_t>(4).Put<uint32_t>(0).Put<uint32_t>(1).Put<uint32_t>(2).Put<uint32_t>(3).Put<int8_t>(1);
  d.Put<uint16_t>(3).Put<uint32_t>(0).Put<uint32_t>(1).Put<uint32_t>(4).Put<int8_t>(2);
  return header + d.str();
}

TEST(PlyReader, EveryEncodingGivesTheSameContents) {
  for (const std::string& bytes : {AsciiSquare(), BinarySquare(false), BinarySquare(true)}) {
    PlyContents c;
    std::string fault;
    ASSERT_TRUE(Parse(bytes, c, fault)) << fault;
    ASSERT_EQ(c.points.size(), kPoints.size());
    for (size_t k = 0; k < kPoints.size(); ++k) {
      EXPECT_EQ(c.points[k].x, kPoints[k].x);
      EXPECT_EQ(c.points[k].y, kPoints[k].y);
      EXPECT_EQ(c.points[k].z, kPoints[k].z);
    }
    EXPECT_EQ(c.corners, kCorners);
    EXPECT_EQ(c.faceSizes, kSizes);
    EXPECT_TRUE(c.pointColours.empty());
    EXPECT_TRUE(c.faceColours.empty());
  }
}

TEST(PlyReader, OneObjectNamedAfterTheFileWithThePolygonsSplit) {
  LookResult r = ReadLook(ReadPlyData, "dir/scan 1.ply", BinarySquare(false), {"/i6"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.sink.objects.size(), 1u);
  EXPECT_EQ(r.sink.objects[0].name, "scan_1");
  // The quad's two triangles and the triangle, in file order and winding.
  ASSERT_EQ(r.sink.objects[0].triangles.size(), 3u);
  const auto& t = r.sink.objects[0].triangles;
  EXPECT_EQ(t[0].corners[1].x, 1);
  EXPECT_EQ(t[2].corners[2].z, 2);
  EXPECT_EQ(t[0].material, -1);
  EXPECT_TRUE(r.sink.materials.empty());
}

TEST(PlyReader, ColoursBecomeOneMaterialPerDistinctFaceColour) {
  // Vertex colours as uchar: the first face's corners are all red, the
  // second's average to (170, 0, 85) / 255.
  const std::string uchar =
      "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
      "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n"
      "element face 3\nproperty list uchar uint vertex_indices\nend_header\n"
      "0 0 0 255 0 0 255\n1 0 0 255 0 0 255\n0 1 0 255 0 0 255\n0 0 1 0 0 255 255\n"
      "3 0 1 2\n3 0 1 3\n3 1 2 3\n";
  LookResult r = ReadLook(ReadPlyData, "c.ply", uchar, {"/i6"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.sink.materials.size(), 2u);
  EXPECT_EQ(r.sink.materials[0].name, "colour_FF0000");
  EXPECT_EQ(r.sink.materials[0].diffuse->r, 1.0f);
  EXPECT_EQ(r.sink.materials[0].diffuse->b, 0.0f);
  EXPECT_EQ(r.sink.materials[1].name, "colour_AA0055");
  EXPECT_FLOAT_EQ(r.sink.materials[1].diffuse->r, 170.0f / 255);
  EXPECT_FLOAT_EQ(r.sink.materials[1].diffuse->b, 85.0f / 255);
  const auto& t = r.sink.objects.at(0).triangles;
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].material, 0);
  EXPECT_EQ(t[1].material, 1);
  EXPECT_EQ(t[2].material, 1);

  // Face colours as floats 0..1 take the place of the corners' ones.
  const std::string faceFloat =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
      "property uchar red\nproperty uchar green\nproperty uchar blue\n"
      "element face 1\nproperty list uchar uint vertex_indices\nproperty float red\nproperty float green\n"
      "property float blue\nend_header\n0 0 0 255 0 0\n1 0 0 255 0 0\n0 1 0 255 0 0\n3 0 1 2 0 0.5 2\n";
  r = ReadLook(ReadPlyData, "c.ply", faceFloat, {"/i6"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.sink.materials.size(), 1u);
  EXPECT_EQ(r.sink.materials[0].name, "colour_0080FF");
  EXPECT_EQ(r.sink.objects.at(0).triangles.at(0).material, 0);
}

TEST(PlyReader, BrokenHeadersAndDataAreRefusedWithTheFault) {
  const std::string vertexHeader = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
  const std::string faceHeader = "element face 1\nproperty list uchar int vertex_indices\n";
  auto binary = [&](const std::string& rest, const std::string& data) {
    return "ply\nformat binary_little_endian 1.0\n" + rest + "end_header\n" + data;
  };
  Data points(false);
  for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) points.Put<float>(f);
  Data badList(false);
  badList.Put<uint32_t>(0xFFFFFFFFu).Put<int32_t>(0);
  struct Case {
    const char* what;
    std::string bytes;
    std::string fault;
  } cases[] = {
      {"an unknown scalar type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float96 x\nend_header\n",
       "unknown property type \"float96\" in header line 4"},
      {"an unknown list item type",
       "ply\nformat ascii 1.0\nelement face 1\nproperty list uchar index vertex_indices\nend_header\n",
       "unknown property type \"index\" in header line 4"},
      {"a floating-point list count",
       "ply\nformat ascii 1.0\nelement face 1\nproperty list float int vertex_indices\nend_header\n",
       "a list count of type \"float\" in header line 4"},
      {"an unknown format", "ply\nformat binary_middle_endian 1.0\nend_header\n",
       "unknown format \"binary_middle_endian\" in header line 2"},
      {"no format", "ply\nelement vertex 0\nend_header\n", "the header has no format line"},
      {"no end of the header", "ply\nformat ascii 1.0\nelement vertex 1\n", "the header has no end_header line"},
      {"a property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n",
       "a property before any element in header line 3"},
      {"an element count that is no number", "ply\nformat ascii 1.0\nelement vertex many\nend_header\n",
       "an element without a count in header line 3"},
      {"a vertex count past the binary data", binary("element vertex 4\nproperty float x\nproperty float y\n"
                                                     "property float z\n",
                                                     points.str()),
       "element \"vertex\" counts 4 items, more than the data holds"},
      {"a huge vertex count", binary(vertexHeader.substr(0, 15) + "18446744073709551615\nproperty float x\n", ""),
       "element \"vertex\" counts 18446744073709551615 items, more than the data holds"},
      {"a list count of 0xFFFFFFFF",
       binary(vertexHeader + "element face 1\nproperty list uint int vertex_indices\n", points.str() + badList.str()),
       "a list of 4294967295 items in element \"face\" item 0 runs past the data"},
      {"a face past the ASCII data",
       "ply\nformat ascii 1.0\n" + vertexHeader + faceHeader + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1\n",
       "the data ends inside element \"face\" (item 0 of 1)"},
      {"a vertex count past the ASCII data",
       "ply\nformat ascii 1.0\n" + vertexHeader + "end_header\n0 0 0\n1 0 0\n",
       "the data ends inside element \"vertex\" (item 2 of 3)"},
      {"a negative list count", "ply\nformat ascii 1.0\n" + vertexHeader + faceHeader +
                                    "end_header\n0 0 0\n1 0 0\n0 1 0\n-3 0 1 2\n",
       "a list count of -3.000000 in element \"face\""},
      {"a face index past the vertices",
       "ply\nformat ascii 1.0\n" + vertexHeader + faceHeader + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
       "face 0 names vertex 3 of 3"},
      {"a negative face index",
       "ply\nformat ascii 1.0\n" + vertexHeader + faceHeader + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n",
       "face 0 names vertex -1"},
      // Found by the fuzzer: the message once converted the index to an integer type too small for it.
      {"a face index too large for any integer",
       "ply\nformat ascii 1.0\n" + vertexHeader + faceHeader + "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 8.5e37\n",
       "face 0 names vertex 8.5e+37"},
      {"a vertex without z", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                             "end_header\n0 0\n",
       "the vertex element has no x, y and z"},
      {"floating-point vertex indices", "ply\nformat ascii 1.0\n" + vertexHeader +
                                            "element face 1\nproperty list uchar float vertex_indices\n"
                                            "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "vertex indices of a floating-point type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlyContents contents;
    std::string fault;
    EXPECT_FALSE(Parse(c.bytes, contents, fault));
    EXPECT_EQ(fault, c.fault);
    LookResult r = ReadLook(ReadPlyData, "bad.ply", c.bytes, {"/i6"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Bad .PLY File: " + c.fault + "\n");
    EXPECT_EQ(r.sink.opened, 0);
  }
  LookResult r = ReadLook(ReadPlyData, "none.ply", "solid x\n", {"/i6"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No .PLY File\n");
}

TEST(PlyReader, AnElementWithoutPropertiesReadsNothingHoweverMany) {
  const std::string bytes =
      "ply\nformat ascii 1.0\nelement nothing 18446744073709551615\nelement vertex 3\nproperty float x\n"
      "property float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  PlyContents c;
  std::string fault;
  ASSERT_TRUE(Parse(bytes, c, fault)) << fault;
  EXPECT_EQ(c.faceSizes.size(), 1u);
}

}  // namespace
}  // namespace zorvex
