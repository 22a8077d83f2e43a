// 3D Studio ASCII scene (output type 4): a named tri-mesh per object, whose
// faces show the feature edges as their visible edges.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class AscWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
};

}  // namespace zorvex
