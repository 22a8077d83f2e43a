#include "formats/scene/pov_wire_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

std::vector<int64_t> BlobSphereCounts(const std::vector<int64_t>& asked, int64_t& left) {
  int64_t beyondFirst = 0;
  for (int64_t c : asked) beyondFirst += c - 1;
  if (beyondFirst <= left) {
    left -= beyondFirst;
    return asked;
  }
  std::vector<int64_t> counts(asked.size());
  int64_t taken = 0;
  for (size_t e = 0; e < asked.size(); ++e) {
    // (c - 1) * left stays below 10^4 * 10^6, far inside 64 bits.
    int64_t extra = (asked[e] - 1) * left / beyondFirst;
    counts[e] = 1 + extra;
    taken += extra;
  }
  left -= taken;
  return counts;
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
  int edgeCount = edges.Count();

  // What each edge asks for: n - 1 spheres at n spacings, one at the
  // midpoint for fewer than two, kBlobSpacingLimit - 1 spread evenly when
  // longer than the limit (a long edge or a tiny radius would otherwise ask
  // for up to 2^31 spheres, gigabytes from a file of a few bytes).
  std::vector<int64_t> asked(static_cast<size_t>(edgeCount));
  bool limited = false;
  for (int i = 0; i < edgeCount; ++i) {
    const IndexPair& ends = edges.Vertices(i);
    Vec3 d;
    Vec3Sub(d, vertices.At(ends[1]), vertices.At(ends[0]));
    double length = Vec3Length(d);
    if (BlobSpacingLimited(length, radius)) {
      asked[i] = kBlobSpacingLimit - 1;
      limited = true;
    } else {
      asked[i] = std::max(1, BlobSpacingCount(length, radius) - 1);
    }
  }
  // Many edges of up to 9999 spheres each still add up: the run's budget
  // thins them out once it is spent.
  const std::vector<int64_t> counts = BlobSphereCounts(asked, spheresLeft_);
  if (counts != asked) limited = true;
  if (limited) Error("Blob spacing limited in %s\n", objectName_->c_str());

  for (int i = 0; i < edgeCount; ++i) {
    if (verbose) ShowProgress(i, edgeCount);
    const IndexPair& ends = edges.Vertices(i);
    const Vec3& a = vertices.At(ends[0]);
    Vec3 d;
    Vec3Sub(d, vertices.At(ends[1]), a);
    double length = Vec3Length(d);
    Vec3 step;
    Vec3 p;
    const int64_t count = counts[i];
    const bool spread = count != asked[i] || BlobSpacingLimited(length, radius);
    if (spread) {
      // Evenly over the edge, at k / (count + 1) of its length.
      for (int64_t k = 1; k <= count; ++k) {
        Vec3Scale(step, d, static_cast<double>(k) / static_cast<double>(count + 1));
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
