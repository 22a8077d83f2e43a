#include "app/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "app/batch.h"
#include "app/command_line.h"
#include "app/format_table.h"
#include "app/input_detection.h"
#include "app/output_naming.h"
#include "app/standard_streams.h"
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

int Convert(const Settings& settings) {
  if (IsIrregularFile(settings.inputFile.path)) return ReportFileNotFound();
  ResetProgress();
  Pipeline pipeline(settings);
  int status = InputFormatOf(settings).read(settings, pipeline);
  pipeline.CloseOutputs();
  if (pipeline.OutputFailed()) status = 1;
  return status;
}

Settings SettingsForInput(const Settings& common, const RunRequest& request, const std::string& input) {
  Settings s = common;
  s.inputFile.isSet = 1;
  s.inputFile.path = input;
  if (!request.inputTypeGiven) TakeInputTypeFromFile(s);
  ApplyInputExtension(s);
  return s;
}

int ConvertInput(const Settings& settings) {
  if (settings.verbose.value) EchoSettings(settings);
  try {
    return Convert(settings);
  } catch (const std::bad_alloc&) {
    Error("Malloc error\n");
    return 1;
  }
}

namespace {

bool WritesToStandardOutput(const Settings& s) { return s.outputName.isSet && s.outputName.path == kStandardStream; }

// What the options ask that no run can do; the message says which.
bool RequestIsSound(const Settings& s, const RunRequest& request) {
  const size_t inputs = request.inputs.size();
  bool standardInput = false;
  for (const std::string& input : request.inputs) standardInput |= input == kStandardStream;
  if (s.outputName.isSet && s.outputDirectory.isSet) {
    Error("--output and --output-dir do not go together\n");
  } else if (s.outputName.isSet && inputs > 1) {
    Error("--output names the output of one model, not of %zu\n", inputs);
  } else if (standardInput && !s.outputName.isSet) {
    Error("Standard input (-) needs --output=FILE or --output=-\n");
  } else if (WritesToStandardOutput(s) && OutputFormatOf(s).Files().size() > 1) {
    std::string first(OutputFormatOf(s).Files()[0].extension), second(OutputFormatOf(s).Files()[1].extension);
    Error("--output=- writes one file, and output type %u writes two (%s and %s)\n", s.outputType.value,
          first.c_str(), second.c_str());
  } else if (s.outputName.isSet && SplitPath(s.outputName.path).base.empty()) {
    Error("--output=%s names no file\n", s.outputName.path.c_str());
  } else {
    return true;
  }
  return false;
}

// The one model of the run, from a file or standard input, into files or
// onto standard output.
int ConvertOnly(const Settings& common, const RunRequest& request) {
  ScratchFolder scratch;
  Settings s = common;
  if (request.inputs.front() == kStandardStream) {
    std::string bytes;
    if (!ReadStandardInput(bytes)) {
      Error("Error reading standard input\n");
      return 1;
    }
    if (!request.inputTypeGiven) s.inputType.value = InputTypeOfContent(bytes);
    std::string path = scratch.Make() ? scratch.path() + "stdin." + std::string(InputFormatOf(s).extension) : "";
    if (path.empty() || !WriteWholeFile(path, bytes)) {
      Error("Error keeping standard input in %s\n", path.empty() ? "a scratch folder" : path.c_str());
      return 1;
    }
    s.inputFile.path = path;
  } else {
    s = SettingsForInput(common, request, request.inputs.front());
  }
  const bool toStandardOutput = WritesToStandardOutput(s);
  if (toStandardOutput) {
    if (!scratch.Make()) {
      Error("Error open a scratch folder for standard output\n");
      return 1;
    }
    s.outputName.path = scratch.path() + SplitPath(s.inputFile.path).base;
  }
  int status = ConvertInput(s);
  if (toStandardOutput) {
    // The file exists only when its writer finished it, as a named output would.
    for (const std::string& path : OutputPaths(s)) {
      if (::access(path.c_str(), F_OK) == 0 && !CopyToStandardOutput(path)) {
        Error("Error writing standard output\n");
        status = 1;
      }
    }
  }
  return status;
}

}  // namespace

int RunZorvex(int argc, const char* const* argv) {
  Settings settings;
  InitSettings(settings);
  RunRequest request;
  int parsed = ParseCommandLine(argc, argv, settings, request);
  // With the model on standard output, the console text moves to standard error.
  const bool modelOnStandardOutput = WritesToStandardOutput(settings);
  std::FILE* console = modelOnStandardOutput ? stderr : stdout;
  KeepStandardOutputForData(modelOnStandardOutput);
  SetQuiet(request.quiet);
  if (!request.quiet || parsed == kParseVersion) PrintBanner(console);
  if (parsed == kParseRefused) {
    Error("%s\n", request.problem.c_str());
    return 1;
  }
  if (parsed == kParseHelp) {
    PrintHelp();
    return 0;
  }
  if (parsed == kParseVersion) return 0;
  if (parsed != kParseAccepted || FinishSettings(settings)) {
    PrintUsage(console);
    return 1;
  }
  if (settings.outputDirectory.isSet && !IsDirectory(settings.outputDirectory.path)) {
    Error("No directory %s\n", settings.outputDirectory.path.c_str());
    return 1;
  }
  if (!RequestIsSound(settings, request)) return 1;
  if (request.inputs.size() == 1) return ConvertOnly(settings, request);
  return ConvertEach(settings, request);
}

}  // namespace zorvex
