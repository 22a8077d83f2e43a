/*
 * Writes the whole input as one HighLight object. The output holds a header, the vertex count and
 * each vertex quantized to 16-bit integers against the entry's largest bounding extent. It then
 * holds the triangle count and each triangle's indices plus a colour number from the object that
 * added it. A clamped coordinate is reported only once for the life of the writer.
 */
#include "formats/scene/obt_writer.h"

#include <cmath>

#include "core/console.h"

namespace zorvex {

ObtCoordinate QuantizeObtCoordinate(double value, const ObjectEntry& entry) {
  // e becomes the largest extent: a box of 2 by 10 by 4 gives e = 10, so x = 5 writes trunc(5 / 10
  // * 32767) = 16383.
  double e = entry.boundsMax.x - entry.boundsMin.x;
  double dy = entry.boundsMax.y - entry.boundsMin.y;
  double dz = entry.boundsMax.z - entry.boundsMin.z;
  if (e < dy) e = dy;
  if (e < dz) e = dz;
  // A box this flat would divide by nearly zero, so every coordinate then writes 0.
  if (std::fabs(e) < 1e-06) return {};
  double scaled = std::trunc((value / e) * 32767.0);
  // A NaN input reaches here and writes 0, since casting NaN to int16_t is undefined.
  if (std::isnan(scaled)) return {};
  // The origin is not moved into the box, so a model away from the origin
  // scales beyond the 16-bit range; clamping keeps its points on the side
  // where they belong instead of wrapping them round.
  if (scaled > 32767.0) return {32767, true};
  if (scaled < -32768.0) return {-32768, true};
  return {static_cast<int16_t>(scaled), false};
}

void ObtWriter::WriteCoordinate(double value, const ObjectEntry& entry) {
  ObtCoordinate c = QuantizeObtCoordinate(value, entry);
  // The flag stays set for the writer's lifetime, so a large model gives one error line instead of
  // one per coordinate.
  if (c.clamped && !reportedClamp_) {
    reportedClamp_ = true;
    Error("Coordinates clamped in OBT output\n");
  }
  out_.Int(c.value);
}

void ObtWriter::WriteBody(ObjectData& object, const Settings&, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  const ObjectEntry& entry = object.entry;
  out_.Text("HM_OBT\n2.00\n");
  int vertexCount = vertices.Count();
  out_.Int(vertexCount).Text("\n");
  for (int i = 0; i < vertexCount; ++i) {
    if (verbose) ShowProgress(i, vertexCount);
    const Vec3& p = vertices.At(i);
    WriteCoordinate(p.x, entry);
    out_.Char(' ');
    WriteCoordinate(p.y, entry);
    out_.Char(' ');
    WriteCoordinate(p.z, entry);
    out_.Text("\n");
  }
  int triangleCount = triangles.Count();
  out_.Int(triangleCount).Text("\n");
  const std::vector<int>* sources = object.triangleSources;
  for (int i = 0; i < triangleCount; ++i) {
    if (verbose) ShowProgress(i, triangleCount);
    const IndexTriple& t = triangles.Vertices(i);
    // Triangles beyond the end of sources, or every triangle when there are no sources, get object
    // number 0.
    int source = sources != nullptr && static_cast<size_t>(i) < sources->size() ? (*sources)[i] : 0;
    // The colour number is the object number modulo 16, so numbers wrap: object 17 gets colour 1.
    out_.Int(t[0]).Char(' ').Int(t[1]).Char(' ').Int(t[2]).Char(' ').Int(source % 16).Text("\n");
  }
  out_.Text("\n\n");
}

}  // namespace zorvex
