// Real3D macro (output type 6): a postfix script that builds one triangle
// set per object.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class RplWriter : public FileWriter {
 protected:
  void WriteHeader() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
};

}  // namespace zorvex
