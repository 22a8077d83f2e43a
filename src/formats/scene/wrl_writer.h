// VRML 1.0 world (output type 12): camera and light, then one named,
// coloured separator with an indexed face set per object.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class WrlWriter : public FileWriter {
 protected:
  // The header (scene info) once the file is open; the scene separator closed at the end.
  void WriteHeader() override;
  void WriteTrailer() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  unsigned colour_ = 0xF00;
};

// The cleaned name as a DEF name VRML readers accept: "N" in front when it
// is empty or starts with a digit.
std::string WrlName(const std::string& cleanedName);

}  // namespace zorvex
