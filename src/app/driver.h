// The conversion: the per-object pipeline every reader feeds, the RAW
// conversion, and the run as main starts it.
#pragma once

#include <vector>

#include "app/object_sink.h"
#include "app/output_files.h"
#include "app/settings.h"
#include "formats/raw/raw_reader.h"

namespace zorvex {

// Unification, feature edges and the writers of the output type, one object
// at a time.
class Pipeline : public ObjectSink {
 public:
  explicit Pipeline(const Settings& settings) : settings_(settings), outputs_(settings) {}

  void OpenOutputs() override { outputs_.Open(); }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) override { return ProcessObject(mesh, entry, nullptr); }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry, const ObjectTable* table);
  void WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources) override;
  // The write and cleanup of the merged object, after its report.
  void WriteMerged(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources, const ObjectTable* table);
  void CloseOutputs() override { outputs_.Close(); }
  bool OutputFailed() const { return outputs_.Failed(); }

 private:
  const Settings& settings_;
  OutputFiles outputs_;
};

// Reads the entry's triangle lines from the second pass into the mesh. With
// sources, records for each new triangle the number (slot - 1) of the object
// whose line added it, the lines being attributed by the table's counts.
void ReadRawTriangles(ObjectMesh& mesh, const Settings& settings, const ObjectEntry& entry, RawInput& input,
                      const ObjectTable* table = nullptr, std::vector<int>* sources = nullptr);

// Returns the exit status contribution: 1 when the input cannot be opened.
int ConvertRawFile(const Settings& settings, Pipeline& pipeline);

// Runs the reader of the input type and returns the exit status.
int Convert(const Settings& settings);

// The whole program: title line, command line, conversion. Returns the exit status.
int RunZorvex(int argc, const char* const* argv);

}  // namespace zorvex
