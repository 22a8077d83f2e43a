// What a reader hands its objects to: the driver's pipeline. Readers get one
// from the driver, so no reader depends on the driver itself.
#pragma once

#include <vector>

#include "app/object_entry.h"
#include "process/intake.h"

namespace zorvex {

class ObjectSink {
 public:
  virtual ~ObjectSink() = default;
  // Creates the output files of the output type (once, before the first object).
  virtual void OpenOutputs() = 0;
  // Unify, feature edges, write; false when the object had to be abandoned.
  virtual bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) = 0;
  // Output type 5: the whole file as one merged object. sources[t] is the
  // 0-based number of the object that first added triangle t. Reports (with
  // verbose), writes and prints the verbose "Cleanup".
  virtual void WriteMergedObject(ObjectMesh& mesh, ObjectEntry& entry, const std::vector<int>& sources) = 0;
  // Finishes the output files (once).
  virtual void CloseOutputs() = 0;
};

}  // namespace zorvex
