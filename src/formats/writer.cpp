/*
 * Frames each object between the verbose messages and runs the header and trailer hooks around the
 * file's lifetime, so subclasses only write bodies.
 */
#include "formats/writer.h"

#include <cmath>
#include <limits>

#include "core/console.h"

namespace zorvex {

bool FileWriter::Open(const std::string& path) {
  path_ = path;
  if (!out_.Open(path)) return false;
  WriteHeader();
  return true;
}

void FileWriter::WriteObject(ObjectData& object, const Settings& settings) {
  if (!out_.IsOpen()) return;
  bool verbose = settings.verbose.value != 0;
  if (verbose) Error("Writing %s started ...\n", path_.c_str());
  WriteBody(object, settings, verbose);
  if (verbose) Error("Writing %s finished       \n", path_.c_str());
}

bool FileWriter::FitsSinglePrecision(const ObjectData& object) {
  const VertexTable& vertices = object.vertices;
  for (int v = 0; v < vertices.Count(); ++v) {
    // Compared, not converted: a double beyond the float range has no
    // defined conversion.
    const Vec3& p = vertices.At(v);
    constexpr double top = std::numeric_limits<float>::max();
    // NaN fails every comparison and infinity exceeds the top, so both also fail the object.
    if (std::fabs(p.x) <= top && std::fabs(p.y) <= top && std::fabs(p.z) <= top) continue;
    // value_or("") lets an unnamed object still be reported.
    Error("Coordinate beyond single precision in %s\n", object.entry.name.value_or("").c_str());
    out_.Fail();
    return false;
  }
  return true;
}

bool FileWriter::Close() {
  // The trailer is written only for an open file; closing one that never opened returns true.
  if (out_.IsOpen()) WriteTrailer();
  return out_.Close();
}

}  // namespace zorvex
