#include "formats/ply/ply_writer.h"

#include <bit>
#include <cstring>
#include <string>

#include "core/console.h"
#include "formats/winding_normals.h"

namespace zorvex {

namespace {

struct Float3 {
  float v[3];
  bool operator==(const Float3& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

Float3 ToFloat3(const Vec3& p) {
  return {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}};
}

bool IsZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

void AppendU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

void AppendFloat3(std::vector<unsigned char>& out, const Float3& f) {
  for (float c : f.v) AppendU32(out, std::bit_cast<uint32_t>(c));
}

}  // namespace

void PlyWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  const int count = triangles.Count();
  // Per mesh vertex the chain of its split vertices (numbers within this
  // object), each with the normal it was split for.
  std::vector<int32_t> first(static_cast<size_t>(vertices.Count()), -1);
  std::vector<int32_t> next;
  std::vector<Float3> normals;
  const WindingCornerNormals cornerNormals(vertices, triangles, settings.smoothAngle.value);
  faceBytes_.reserve(faceBytes_.size() + static_cast<size_t>(count) * 13);
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    Vec3 n[3];
    cornerNormals.Corners(t, n);
    faceBytes_.push_back(3);
    for (int k = 0; k < 3; ++k) {
      // Readers expect unit normals; opposite neighbours can sum to nothing.
      if (IsZero(n[k])) n[k] = WindingFaceNormal(vertices, corners);
      if (IsZero(n[k])) n[k] = {0, 0, 1};
      const Float3 normal = ToFloat3(n[k]);
      int32_t* link = &first[static_cast<size_t>(corners[k])];
      while (*link >= 0 && !(normals[static_cast<size_t>(*link)] == normal)) link = &next[static_cast<size_t>(*link)];
      int32_t split = *link;
      if (split < 0) {
        split = static_cast<int32_t>(normals.size());
        // link may point into next, which the push below can move.
        *link = split;
        next.push_back(-1);
        normals.push_back(normal);
        AppendFloat3(vertexBytes_, ToFloat3(vertices.At(corners[k])));
        AppendFloat3(vertexBytes_, normal);
      }
      AppendU32(faceBytes_, static_cast<uint32_t>(vertexCount_ + static_cast<uint64_t>(split)));
    }
  }
  vertexCount_ += normals.size();
  faceCount_ += static_cast<uint64_t>(count);
}

void PlyWriter::WriteTrailer() {
  const std::string header = "ply\nformat binary_little_endian 1.0\ncomment zorvex\nelement vertex " +
                             std::to_string(vertexCount_) +
                             "\nproperty float x\nproperty float y\nproperty float z\n"
                             "property float nx\nproperty float ny\nproperty float nz\nelement face " +
                             std::to_string(faceCount_) + "\nproperty list uchar uint vertex_indices\nend_header\n";
  // Bytes, not text: the header's line ends are single line feeds.
  out_.Bytes(header.data(), header.size());
  // An empty vector may hold no storage at all, and a null source is not
  // to be copied from, even zero bytes of it.
  if (!vertexBytes_.empty()) out_.Bytes(vertexBytes_.data(), vertexBytes_.size());
  if (!faceBytes_.empty()) out_.Bytes(faceBytes_.data(), faceBytes_.size());
}

std::unique_ptr<Writer> MakePlyWriter(const WriterSetup&) { return std::make_unique<PlyWriter>(); }

}  // namespace zorvex
