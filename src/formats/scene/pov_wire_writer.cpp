#include "formats/scene/pov_wire_writer.h"

#include <cmath>

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/scene/corner_list.h"
#include "formats/scene/pov_names.h"

namespace zorvex {

void PovFeatureWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  objectName_ = &SanitizedName(object.entry);
  out_.Text("#declare ").Text(PovName(*objectName_)).Text(" = ");
  WriteElements(object.featureVertices, object.featureEdges, settings, verbose);
  out_.Text("}\n\n");
}

void PovFeatureWriter::StartElement(const char* keyword, const Vec3& p) {
  out_.Text("\t").Text(keyword).Text(" { ");
  WriteAngleVector(out_, p);
  out_.Text(", ");
}

void PovWireWriter::WriteElements(const VertexTable& vertices, const EdgeTable& edges, const Settings& settings,
                                  bool verbose) {
  double radius = settings.radius.value;
  out_.Text("union\n{\n");
  int edgeCount = edges.Count();
  for (int i = 0; i < edgeCount; ++i) {
    if (verbose) ShowProgress(i, edgeCount);
    const IndexPair& ends = edges.Vertices(i);
    StartElement("cylinder", vertices.At(ends[0]));
    WriteAngleVector(out_, vertices.At(ends[1]));
    out_.Text(", ").Fixed6(radius).Text("}\n");
  }
  int vertexCount = vertices.Count();
  for (int v = 0; v < vertexCount; ++v) {
    if (verbose) ShowProgress(v, vertexCount);
    StartElement("sphere", vertices.At(v));
    out_.Fixed6(radius).Text("}\n");
  }
}

int BlobSpacingCount(double length, double radius) {
  // A spacing that is not positive (or NaN) has no sphere count; neither
  // has an infinite or oversized quotient.
  if (!(radius > 0.0)) return 0;
  double spacing = radius * 0.25;
  double n = length / spacing;
  if (!std::isfinite(n) || n >= 2147483648.0 || n < 0.0) return 0;
  return static_cast<int>(n);
}

bool BlobSpacingLimited(double length, double radius) {
  if (!(radius > 0.0)) return false;
  // n = trunc(q) exceeds the limit exactly when q reaches the next integer.
  return length / (radius * 0.25) >= kBlobSpacingLimit + 1.0;
}

void PovBlobWriter::WriteElements(const VertexTable& vertices, const EdgeTable& edges, const Settings& settings,
                                  bool verbose) {
  double radius = settings.radius.value;
  double spacing = radius * 0.25;
  auto sphere = [&](const Vec3& p, double strength) {
    StartElement("sphere", p);
    out_.Fixed6(radius).Text(" ,").Fixed6(strength).Text("}\n");
  };
  out_.Text("blob\n{\n\tthreshold 0.5\n");
  bool limitReported = false;
  int edgeCount = edges.Count();
  for (int i = 0; i < edgeCount; ++i) {
    if (verbose) ShowProgress(i, edgeCount);
    const IndexPair& ends = edges.Vertices(i);
    const Vec3& a = vertices.At(ends[0]);
    Vec3 d;
    Vec3Sub(d, vertices.At(ends[1]), a);
    double length = Vec3Length(d);
    Vec3 step;
    Vec3 p;
    if (BlobSpacingLimited(length, radius)) {
      // A long edge or a tiny radius would otherwise ask for up to 2^31
      // spheres on one edge, gigabytes from a file of a few bytes.
      if (!limitReported) {
        Error("Blob spacing limited in %s\n", objectName_->c_str());
        limitReported = true;
      }
      for (int k = 1; k < kBlobSpacingLimit; ++k) {
        Vec3Scale(step, d, k / static_cast<double>(kBlobSpacingLimit));
        Vec3Add(p, a, step);
        sphere(p, 1.0);
      }
      continue;
    }
    int n = BlobSpacingCount(length, radius);
    if (n < 2) {
      Vec3Scale(step, d, 0.5);
      Vec3Add(p, a, step);
      sphere(p, 1.0);
      continue;
    }
    for (int k = 1; k < n; ++k) {
      double t = (k / length) * spacing;
      Vec3Scale(step, d, t);
      Vec3Add(p, a, step);
      sphere(p, 1.0);
    }
  }
  int vertexCount = vertices.Count();
  for (int v = 0; v < vertexCount; ++v) {
    if (verbose) ShowProgress(v, vertexCount);
    sphere(vertices.At(v), 0.5);
  }
}

}  // namespace zorvex
