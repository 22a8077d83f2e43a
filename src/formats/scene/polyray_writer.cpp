#include "formats/scene/polyray_writer.h"

#include "app/console.h"
#include "process/normals.h"

namespace zorvex {

namespace {

void WriteItem(OutputFile& out, const Vec3& v, const char* after) {
  out.Text("< ");
  WriteVec3(out, v, 1);
  out.Text(" >").Text(after);
}

}  // namespace

bool PolyrayWriter::Open(const std::string& path) {
  path_ = path;
  return out_.Open(path);
}

void PolyrayWriter::WriteObject(ObjectData& object, const Settings& settings) {
  if (!out_.IsOpen()) return;
  bool verbose = settings.verbose.value != 0;
  if (verbose) Error("Writing %s started ...\n", path_.c_str());
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  double smoothAngle = settings.smoothAngle.value;
  out_.Text("define ").Text(SanitizedName(object.entry)).Text(" object\n{\n");
  int count = triangles.Count();
  for (int i = 0; i < count; ++i) {
    if (verbose) ShowProgress(i, count);
    const IndexTriple& t = triangles.Vertices(i);
    Vec3 normals[3];
    bool flat = true;
    if (smoothAngle > 0.0) {
      SmoothedNormals(vertices, triangles, t, normals, smoothAngle);
      flat = Vec3Equal(normals[0], normals[1]) && Vec3Equal(normals[1], normals[2]);
    }
    out_.Text(i == 0 ? "\t  " : "\t+ ");
    if (flat) {
      out_.Text("object { polygon 3, ");
      WriteItem(out_, vertices.At(t[0]), ", ");
      WriteItem(out_, vertices.At(t[1]), ", ");
      WriteItem(out_, vertices.At(t[2]), "");
    } else {
      out_.Text("object { patch ");
      for (int k = 0; k < 3; ++k) {
        WriteItem(out_, vertices.At(t[k]), ", ");
        WriteItem(out_, normals[k], k < 2 ? ", " : "");
      }
    }
    out_.Text("}\n");
  }
  out_.Text("}\n\n");
  if (verbose) Error("Writing %s finished       \n", path_.c_str());
}

bool PolyrayWriter::Close() { return out_.Close(); }

}  // namespace zorvex
