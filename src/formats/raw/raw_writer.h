// RAW output (types 0 and 1): a name line, then one line per triangle, with
// smoothed corner normals for type 1.
#pragma once

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class RawWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
};

}  // namespace zorvex
