// POV-Ray include, mesh form (type 2): one declared union of flat and smooth
// triangles per object.
#pragma once

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class PovMeshWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
};

}  // namespace zorvex
