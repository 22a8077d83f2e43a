// Polyray include (output type 3): each object defined as a union of flat
// polygons and smooth patches, one per triangle.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class PolyrayWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
};

}  // namespace zorvex
