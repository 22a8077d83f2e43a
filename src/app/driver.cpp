#include "app/driver.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "app/console.h"
#include "formats/chunked/reader_3ds.h"
#include "formats/chunked/reader_imagine.h"
#include "process/edge_reduction.h"
#include "process/unify.h"

namespace zorvex {

namespace {

void NameIfUnnamed(ObjectEntry& entry) {
  if (!entry.name) entry.name = "raw_object";
}

int FileNotFound() {
  std::fputs("File not found\n", stdout);
  return 1;
}

// Attributes triangle lines to objects by the counts of the scan pass.
class LineOwner {
 public:
  explicit LineOwner(const ObjectTable& table) : table_(table) {}
  // The object number (slot - 1) of the next triangle line.
  int Next() {
    while (left_ == 0 && slot_ + 1 < table_.size()) left_ = table_[++slot_].triangleCount;
    if (left_ > 0) --left_;
    return static_cast<int>(slot_) - 1;
  }

 private:
  const ObjectTable& table_;
  size_t slot_ = 0;
  int left_ = 0;
};

}  // namespace

bool Pipeline::ProcessObject(ObjectMesh& mesh, ObjectEntry& entry, const ObjectTable* table) {
  bool verbose = settings_.verbose.value;
  if (settings_.unifyMesh.value) UnifyMesh(mesh, settings_);
  FeatureEdges features(static_cast<uint32_t>(entry.triangleCount));
  ReduceEdges(mesh, features, settings_);
  if (settings_.outputType.value != kOutputObt) {
    ObjectData data{mesh.vertices, mesh.triangles, mesh.edges, features.vertices, features.edges, entry, table};
    outputs_.WriteObject(data);
  }
  if (verbose) Error("Cleanup       \n");
  return true;
}

void Pipeline::WriteMerged(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources,
                           const ObjectTable* table) {
  FeatureEdges none(1);
  ObjectData data{mesh.vertices, mesh.triangles, mesh.edges, none.vertices, none.edges, entry, table, &sources};
  outputs_.WriteObject(data);
  if (settings_.verbose.value) Error("Cleanup       \n");
}

void Pipeline::WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources) {
  if (settings_.verbose.value) ReportObject(entry);
  WriteMerged(mesh, entry, sources, nullptr);
}

void ReadRawTriangles(ObjectMesh& mesh, const Settings& settings, const ObjectEntry& entry, RawInput& input,
                      const ObjectTable* table, std::vector<int>* sources) {
  bool verbose = settings.verbose.value;
  if (verbose) Error("Processing started ...      \n");
  unsigned count = static_cast<unsigned>(entry.triangleCount);
  std::optional<LineOwner> owner;
  if (table && sources) owner.emplace(*table);
  std::string name;
  CornerTriple p;
  for (unsigned n = 0; n < count;) {
    RawLineKind kind = input.ReadRawLine(name, p, settings);
    if (kind == EndOfFile) break;
    if (kind != TriangleLine) continue;
    ++n;
    if (verbose) ShowProgress(n, count);
    int source = owner ? owner->Next() : 0;
    for (Vec3& point : p) Vec3Scale(point, point, settings.sizing.value);
    if (!IsFiniteTriangle(p)) {
      Error("Removing invalid tri %d\n", static_cast<int>(n));
      continue;
    }
    if (IsDegenerateTriangle(p)) {
      Error("Removing degenerate tri %d\n", static_cast<int>(n));
      continue;
    }
    int before = mesh.triangles.Count();
    int t = AddMeshTriangle(mesh, p[0], p[1], p[2]);
    if (sources && t == before) sources->push_back(source);
  }
  if (verbose) Error("Processing finished       \n");
}

int ConvertRawFile(const Settings& settings, Pipeline& pipeline) {
  bool verbose = settings.verbose.value;
  const std::string& path = settings.inputFile.path;
  ObjectTable table;
  if (verbose) Error("Parsing %s started ...      \n", path.c_str());
  if (!ScanRawFile(settings, table)) return FileNotFound();
  if (verbose) Error("Parsing finished       \n");
  pipeline.OpenOutputs();
  NameIfUnnamed(table[0]);
  RawInput input;
  if (!input.Open(path)) return FileNotFound();

  if (settings.outputType.value == kOutputObt) {
    ObjectEntry& whole = table[0];
    if (whole.triangleCount == 0) return 0;
    if (verbose) ReportObject(whole);
    ObjectMesh mesh(static_cast<uint32_t>(whole.triangleCount));
    std::vector<int> sources;
    ReadRawTriangles(mesh, settings, whole, input, &table, &sources);
    pipeline.WriteMerged(mesh, whole, sources, &table);
    return 0;
  }

  for (size_t slot = 1; slot < table.size(); ++slot) {
    ObjectEntry& entry = table[slot];
    // An object without triangle lines holds nothing to convert.
    if (entry.triangleCount == 0) continue;
    NameIfUnnamed(entry);
    if (verbose) ReportObject(entry);
    ObjectMesh mesh(static_cast<uint32_t>(entry.triangleCount));
    ReadRawTriangles(mesh, settings, entry, input);
    pipeline.ProcessObject(mesh, entry, &table);
  }
  return 0;
}

int Convert(const Settings& settings) {
  ResetProgress();
  Pipeline pipeline(settings);
  int status = 0;
  switch (settings.inputType.value) {
    case kInput3ds: status = Read3dsFile(settings, pipeline); break;
    case kInputImagine: status = ReadImagineFile(settings, pipeline); break;
    default: status = ConvertRawFile(settings, pipeline); break;
  }
  pipeline.CloseOutputs();
  if (pipeline.OutputFailed()) status = 1;
  return status;
}

int RunZorvex(int argc, const char* const* argv) {
  PrintBanner();
  Settings settings;
  InitSettings(settings);
  if (ParseCommandLine(argc, argv, settings) || FinishSettings(settings)) {
    PrintUsage();
    return 1;
  }
  ApplyInputExtension(settings);
  if (settings.verbose.value) EchoSettings(settings);
  try {
    return Convert(settings);
  } catch (const std::bad_alloc&) {
    Error("Malloc error\n");
    return 1;
  }
}

}  // namespace zorvex
