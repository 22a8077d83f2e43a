// POV-Ray include of an object's feature edges: a wire frame of cylinders
// and spheres (output type 8) or a blob of spheres strung along the edges
// (output type 9). Each declares one object per input object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

// The frame both kinds share: one declaration per object, drawn from its
// feature edges and their end points.
class PovFeatureWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) final;
  // The declared object: its keyword, elements and everything up to the
  // closing brace.
  virtual void WriteElements(const VertexTable& vertices, const EdgeTable& edges, const Settings& settings,
                             bool verbose) = 0;
  // Begins one element: "\t<keyword> { < p >, ".
  void StartElement(const char* keyword, const Vec3& p);

  // The object's cleaned name while its body is written.
  const std::string* objectName_ = nullptr;
};

class PovWireWriter : public PovFeatureWriter {
 protected:
  void WriteElements(const VertexTable& vertices, const EdgeTable& edges, const Settings& settings,
                     bool verbose) override;
};

// Edge spheres a run may place beyond the first of each edge.
inline constexpr int64_t kBlobSphereBudget = 1000000;

class PovBlobWriter : public PovFeatureWriter {
 protected:
  void WriteElements(const VertexTable& vertices, const EdgeTable& edges, const Settings& settings,
                     bool verbose) override;

 private:
  int64_t spheresLeft_ = kBlobSphereBudget;
};

// Spacings of radius / 4 that fit on an edge of the given length, truncated:
// the edge gets spheres at 1 .. n - 1 spacings from its first end when n is
// 2 or more, else one sphere at its midpoint. A radius that is not positive
// or a quotient beyond int gives 0, so such edges fall back to the midpoint.
int BlobSpacingCount(double length, double radius);

// Past this many spacings (n above it) an edge gets kBlobSpacingLimit - 1
// spheres spread evenly over it instead, at k / kBlobSpacingLimit of its
// length, and the object is reported once.
inline constexpr int kBlobSpacingLimit = 10000;
bool BlobSpacingLimited(double length, double radius);

// The sphere counts of one object's edges (each at least 1) as asked, while
// the extra spheres (count - 1) they add up to X fit into what is left of
// the budget L; otherwise each count c becomes 1 + floor((c - 1) * L / X).
// What the object takes is subtracted from left.
std::vector<int64_t> BlobSphereCounts(const std::vector<int64_t>& asked, int64_t& left);

}  // namespace zorvex
