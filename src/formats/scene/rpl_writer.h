// Real3D macro (output type 6): a postfix script that builds one triangle
// set per object.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class RplWriter : public Writer {
 public:
  // Writes the script header once the file is open.
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  OutputFile out_;
  std::string path_;
};

}  // namespace zorvex
