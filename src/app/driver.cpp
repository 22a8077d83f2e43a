#include "app/driver.h"

#include <sys/stat.h>

#include <new>
#include <string>

#include "app/command_line.h"
#include "app/format_table.h"
#include "core/console.h"
#include "process/edge_reduction.h"
#include "process/intake.h"
#include "process/unify.h"

namespace zorvex {

bool Pipeline::ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) {
  // The object is complete: the lookups of its triangles and edges go before
  // the smoothing, feature and writer stages take their memory (a writer that
  // looks an edge up builds that lookup again).
  mesh.triangles.ReleaseIndex();
  mesh.edges.ReleaseIndex();
  if (settings_.unifyMesh.value) UnifyMesh(mesh, settings_);
  FeatureEdges features(static_cast<uint32_t>(entry.triangleCount));
  ReduceEdges(mesh, features, settings_);
  if (settings_.outputType.value != kOutputObt) {
    mesh.appearance.Complete(mesh.triangles.Count());
    ObjectData data{mesh.vertices, mesh.triangles, mesh.edges, features.vertices, features.edges, entry,
                    nullptr,       &mesh.appearance, scene_};
    outputs_.WriteObject(data);
  }
  if (settings_.verbose.value) Error("Cleanup       \n");
  return true;
}

void Pipeline::WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources) {
  FeatureEdges none(1);
  ObjectData data{mesh.vertices,    mesh.triangles, mesh.edges, none.vertices, none.edges, entry, &sources,
                  &mesh.appearance, scene_};
  outputs_.WriteObject(data);
  if (settings_.verbose.value) Error("Cleanup       \n");
}

namespace {

// A directory, FIFO or device would be read as an empty, endless or
// draining stream, and the outputs would already exist by then. A path that
// names nothing is left to the reader, which reports it in its own place.
bool IsIrregularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int Convert(const Settings& given) {
  if (IsIrregularFile(given.inputFile.path)) return ReportFileNotFound();
  ResetProgress();
  Settings settings = given;
  settings.upTurn = UpTurnOf(settings);
  Pipeline pipeline(settings);
  int status = InputFormatOf(settings).read(settings, pipeline);
  pipeline.CloseOutputs();
  if (pipeline.OutputFailed()) status = 1;
  return status;
}

int RunZorvex(int argc, const char* const* argv) {
  PrintBanner();
  Settings settings;
  InitSettings(settings);
  int parsed = ParseCommandLine(argc, argv, settings);
  if (parsed == kParseHelp) {
    PrintUsage();
    return 0;
  }
  if (parsed == kParseVersion) return 0;
  if (parsed != kParseAccepted || FinishSettings(settings)) {
    PrintUsage();
    return 1;
  }
  if (settings.outputDirectory.isSet && !IsDirectory(settings.outputDirectory.path)) {
    Error("No directory %s\n", settings.outputDirectory.path.c_str());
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
