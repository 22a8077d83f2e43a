// VRML 1.0 world (output type 12): camera and light, then one named,
// coloured separator with an indexed face set per object.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class WrlWriter : public Writer {
 public:
  // Writes the header (scene info, camera, light) once the file is open.
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  // Closes the scene separator and the file.
  bool Close() override;

 private:
  OutputFile out_;
  std::string path_;
  unsigned colour_ = 0xF00;
};

// The cleaned name as a DEF name VRML readers accept: "N" in front when it
// is empty or starts with a digit.
std::string WrlName(const std::string& cleanedName);

}  // namespace zorvex
