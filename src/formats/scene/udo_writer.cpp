/*
 * Writes the Moray UDO companion of an include file. A header names the include path and a base
 * object name. Each object then gets its bounds as comment lines and a
 * [name:Vertices]/[name:Edges] wire frame, and [End] closes the file. The frame comes from the
 * feature vertices and edges, or from the eight bounding-box corners and twelve box edges when
 * there are no feature vertices. Names pass through PovName unless the output is Polyray, so they
 * match the include's declarations.
 */
#include "formats/scene/udo_writer.h"

#include "core/console.h"
#include "core/paths.h"
#include "formats/object_name.h"
#include "formats/scene/pov_names.h"

namespace zorvex {

namespace {

void WriteBoxCorners(OutputFile& out, const ObjectEntry& entry) {
  // Bit 4 picks x, bit 1 picks y, bit 2 picks z from the upper corner.
  for (int k = 0; k < 8; ++k) {
    // For example k = 5 (bits 4 and 1) gives (max x, max y, min z), and k = 2 gives (min x, min y,
    // max z).
    Vec3 corner{(k & 4) ? entry.boundsMax.x : entry.boundsMin.x, (k & 1) ? entry.boundsMax.y : entry.boundsMin.y,
                (k & 2) ? entry.boundsMax.z : entry.boundsMin.z};
    WriteVec3(out, corner, 0);
    out.Text("\n");
  }
}

// The twelve box edges as index pairs into the corners above: 0 1 3 2 and 4 5 7 6 are the low-x
// and high-x faces, joined by 0 4, 2 6, 3 7 and 1 5.
void WriteBoxEdges(OutputFile& out) {
  out.Text("0 1\n1 3\n3 2\n2 0\n4 5\n5 7\n7 6\n6 4\n0 4\n2 6\n3 7\n1 5\n");
}

void WriteRange(OutputFile& out, const char* axis, double min, double max) {
  out.Text("; Min_").Text(axis).Text(": ").Fixed6(min).Text("\tMax_").Text(axis).Text(": ").Fixed6(max).Text("\n");
}

}  // namespace

// With the absolute-path setting the path is made absolute before it is stored, so the header and
// Refusal both see the same text.
UdoWriter::UdoWriter(std::string includePath, std::string baseName, const Settings& settings)
    : includeText_(settings.absolutePath.value ? AbsolutePath(includePath) : std::move(includePath)),
      baseName_(std::move(baseName)),
      povNames_(settings.outputType.value != kOutputPolyray) {}

std::string UdoWriter::Refusal() const {
  // An empty result means the path can be written as it is.
  if (includeText_.find_first_of("\n\r'") == std::string::npos) return {};
  // Shown with its line breaks spelled out, so the message stays one line.
  std::string shown;
  for (char c : includeText_) {
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else
      shown += c;
  }
  return "Error path " + shown + ": a line break or quote cannot be written into the UDO file";
}

void UdoWriter::WriteHeader() {
  out_.Text("IncludeFile '").Text(includeText_).Text("'\n");
  std::string base = baseName_;
  out_.Text("Name '").Text(SanitizeName(base)).Text("_obj'\n\n");
}

void UdoWriter::WriteBody(ObjectData& object, const Settings&, bool verbose) {
  const ObjectEntry& entry = object.entry;
  out_.Text(";\n; Dimensions:\n");
  WriteRange(out_, "x", entry.boundsMin.x, entry.boundsMax.x);
  WriteRange(out_, "y", entry.boundsMin.y, entry.boundsMax.y);
  WriteRange(out_, "z", entry.boundsMin.z, entry.boundsMax.z);
  out_.Text(";\n");

  const std::string& cleaned = SanitizedName(object.entry);
  std::string name = povNames_ ? PovName(cleaned) : cleaned;
  const VertexTable& vertices = object.featureVertices;
  const EdgeTable& edges = object.featureEdges;
  // An object without feature edges is drawn as its bounding box.
  bool hasFeatures = vertices.Count() > 0;
  out_.Text("[").Text(name).Text(":Vertices]\n");
  if (hasFeatures) {
    int count = vertices.Count();
    out_.Int(count).Text("\n");
    for (int v = 0; v < count; ++v) {
      if (verbose) ShowProgress(static_cast<unsigned>(v), static_cast<unsigned>(count));
      WriteVec3(out_, vertices.At(v), 0);
      out_.Text("\n");
    }
  } else {
    out_.Text("8\n");
    WriteBoxCorners(out_, entry);
  }
  out_.Text("\n[").Text(name).Text(":Edges]\n");
  if (hasFeatures) {
    int count = edges.Count();
    out_.Int(count).Text("\n");
    for (int e = 0; e < count; ++e) {
      if (verbose) ShowProgress(static_cast<unsigned>(e), static_cast<unsigned>(count));
      const IndexPair& pair = edges.Vertices(e);
      out_.Int(pair[0]).Char(' ').Int(pair[1]).Text("\n");
    }
  } else {
    out_.Text("12\n");
    WriteBoxEdges(out_);
  }
  out_.Text("\n");
}

void UdoWriter::WriteTrailer() { out_.Text("[End]\n\n"); }

std::unique_ptr<Writer> MakeUdoWriter(const WriterSetup& setup) {
  // The include path is the output base joined with the inc extension.
  return std::make_unique<UdoWriter>(JoinPath(setup.parts, "inc"), setup.parts.base, setup.settings);
}

}  // namespace zorvex
