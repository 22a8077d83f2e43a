// What a reader hands its objects to: the conversion pipeline of the run.
// Readers get one from the caller, so no reader depends on what is behind it.
#pragma once

#include <vector>

#include "core/object_entry.h"

namespace zorvex {

// Built by the triangle intake; the sink only passes it on to the stages.
struct ObjectMesh;
// Filled by the reader as it goes; lives until the outputs are closed.
struct SceneAppearance;

class ObjectSink {
 public:
  virtual ~ObjectSink() = default;
  // The scene the reader fills (materials, node tree); called before
  // OpenOutputs when the reader has one. Writers read it as objects arrive
  // and when the files close.
  virtual void UseScene(const SceneAppearance& /*scene*/) {}
  // Creates the output files of the output type (once, before the first object).
  virtual void OpenOutputs() = 0;
  // Unify, feature edges, write; false when the object had to be abandoned.
  virtual bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) = 0;
  // Output type 5: the whole file as one merged object, already reported.
  // sources[t] is the 0-based number of the object that first added triangle
  // t. Writes and prints the verbose "Cleanup".
  virtual void WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources) = 0;
  // Finishes the output files (once).
  virtual void CloseOutputs() = 0;
};

}  // namespace zorvex
