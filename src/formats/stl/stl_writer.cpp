/*
 * Writes one binary STL holding all objects. WriteHeader puts out an 80-byte header and a zeroed
 * count placeholder, recording its offset. Each WriteBody appends 50-byte little-endian records
 * and adds to the running triangle total. WriteTrailer then patches that total into the
 * placeholder, so it must come after every body.
 */
#include "formats/stl/stl_writer.h"

#include <algorithm>
#include <bit>

#include "core/console.h"
#include "formats/winding_normals.h"

namespace zorvex {

namespace {

constexpr size_t kHeaderSize = 80;
constexpr size_t kTriangleSize = 50;

// Little-endian: byte k holds bits 8k to 8k+7, so 0x01020304 is written as 04 03 02 01.
void PutU32(unsigned char* at, uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(v >> (8 * k));
}

unsigned char* PutVec3(unsigned char* at, const Vec3& v) {
  // Each coordinate is narrowed to float and its bits are stored as they are.
  PutU32(at, std::bit_cast<uint32_t>(static_cast<float>(v.x)));
  PutU32(at + 4, std::bit_cast<uint32_t>(static_cast<float>(v.y)));
  PutU32(at + 8, std::bit_cast<uint32_t>(static_cast<float>(v.z)));
  return at + 12;
}

}  // namespace

void StlWriter::WriteHeader() {
  // Readers take a file whose header starts with "solid" for ASCII STL, so
  // the header starts with the program's name instead.
  std::string text = "zorvex binary STL " + fileName_;
  unsigned char header[kHeaderSize] = {};
  // Text longer than 80 bytes is cut off; shorter text leaves zero bytes after it.
  std::copy_n(text.begin(), std::min(text.size(), kHeaderSize), header);
  out_.Bytes(header, sizeof header);
  countOffset_ = out_.Offset();
  unsigned char count[4] = {};
  out_.Bytes(count, sizeof count);
}

void StlWriter::WriteBody(ObjectData& object, const Settings&, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int count = triangles.Count();
  // An object that FitsSinglePrecision rejects writes nothing and adds nothing to the count.
  if (!FitsSinglePrecision(object)) return;
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    unsigned char record[kTriangleSize] = {};
    unsigned char* at = PutVec3(record, WindingFaceNormal(vertices, corners));
    for (int k = 0; k < 3; ++k) at = PutVec3(at, vertices.At(corners[k]));
    // The last two bytes, the attribute word, stay 0.
    out_.Bytes(record, sizeof record);
  }
  triangles_ += static_cast<uint32_t>(count);
}

void StlWriter::WriteTrailer() {
  unsigned char count[4];
  PutU32(count, triangles_);
  out_.Patch(countOffset_, count, sizeof count);
}

std::unique_ptr<Writer> MakeStlWriter(const WriterSetup& setup) {
  return std::make_unique<StlWriter>(setup.parts.base + ".stl");
}

}  // namespace zorvex
