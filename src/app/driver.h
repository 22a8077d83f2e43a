// The conversion: the per-object pipeline every reader feeds, and the run as
// main starts it.
#pragma once

#include <vector>

#include <string>

#include "app/command_line.h"
#include "app/output_files.h"
#include "core/object_sink.h"
#include "core/settings.h"
#include "mesh/appearance.h"

namespace zorvex {

// Unification, feature edges and the writers of the output type, one object
// at a time.
class Pipeline : public ObjectSink {
 public:
  explicit Pipeline(const Settings& settings) : settings_(settings), outputs_(settings) {}

  void UseScene(const SceneAppearance& scene) override { scene_ = &scene; }
  void OpenOutputs() override { outputs_.Open(*scene_); }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) override;
  void WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources) override;
  void CloseOutputs() override { outputs_.Close(); }
  bool OutputFailed() const { return outputs_.Failed(); }

 private:
  const Settings& settings_;
  // A reader without appearance leaves the empty one.
  SceneAppearance noScene_;
  const SceneAppearance* scene_ = &noScene_;
  OutputFiles outputs_;
};

// Runs the reader of the input type and returns the exit status.
int Convert(const Settings& settings);

// The settings of one model of the run: where no /i was given, the type its
// file shows; then the input type's extension on its path.
Settings SettingsForInput(const Settings& common, const RunRequest& request, const std::string& input);

// One model as a run of its own converts it once the title line is out: the
// verbose echo, then the conversion. Returns the exit status.
int ConvertInput(const Settings& settings);

// The whole program: title line, command line, conversion. Returns the exit status.
int RunZorvex(int argc, const char* const* argv);

}  // namespace zorvex
