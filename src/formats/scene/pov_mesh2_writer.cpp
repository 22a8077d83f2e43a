#include "formats/scene/pov_mesh2_writer.h"

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/scene/corner_list.h"
#include "formats/scene/pov_names.h"

namespace zorvex {

namespace {

void WriteIndexVector(OutputFile& out, const int32_t* indices) {
  out.Char('<').Int(indices[0]).Char(',').Int(indices[1]).Char(',').Int(indices[2]).Char('>');
}

// "\tkeyword\n\t{\n\t\tcount" and the ",\n\t\t" before each item; the caller
// writes the items and EndList closes the block.
void BeginList(OutputFile& out, const char* keyword, size_t count) {
  out.Text("\t").Text(keyword).Text("\n\t{\n\t\t").Int(static_cast<long long>(count));
}

void EndList(OutputFile& out) { out.Text("\n\t}\n"); }

}  // namespace

void PovMesh2Writer::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const std::string name = PovName(SanitizedName(object.entry));
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int count = triangles.Count();
  // POV-Ray refuses a mesh2 without faces; an empty union declares the name
  // as the union form does.
  if (count == 0) {
    out_.Text("#declare ").Text(name).Text(" = union\n{\n}\n\n");
    return;
  }

  normals_.Clear();
  cornerNormals_.resize(static_cast<size_t>(count) * 3);
  const std::optional<NormalSmoother> smoother = CornerSmoother(
      vertices, triangles, settings.smoothAngle.value, SmoothingGroupsToHonour(object.appearance, settings));
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    Vec3 n[3];
    if (!SmoothCorners(smoother, t, n)) {
      CornerTriple points;
      vertices.Corners(corners.data(), points);
      TriangleNormal(points, n[0]);
      n[1] = n[2] = n[0];
    }
    for (int k = 0; k < 3; ++k) cornerNormals_[static_cast<size_t>(t) * 3 + k] = normals_.Number(n[k]);
  }

  out_.Text("#declare ").Text(name).Text(" = mesh2\n{\n");
  int vertexCount = vertices.Count();
  BeginList(out_, "vertex_vectors", static_cast<size_t>(vertexCount));
  for (int v = 0; v < vertexCount; ++v) {
    out_.Text(",\n\t\t");
    WriteAngleVector(out_, vertices.At(v));
  }
  EndList(out_);
  BeginList(out_, "normal_vectors", normals_.Normals().size());
  for (const Vec3& n : normals_.Normals()) {
    out_.Text(",\n\t\t");
    WriteAngleVector(out_, n);
  }
  EndList(out_);
  BeginList(out_, "face_indices", static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    out_.Text(",\n\t\t");
    WriteIndexVector(out_, triangles.Vertices(t).data());
  }
  EndList(out_);
  BeginList(out_, "normal_indices", static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    out_.Text(",\n\t\t");
    WriteIndexVector(out_, &cornerNormals_[static_cast<size_t>(t) * 3]);
  }
  EndList(out_);
  out_.Text("}\n\n");
}

}  // namespace zorvex
