// 3D Studio ASCII scene (output type 4): a named tri-mesh per object, whose
// faces show the feature edges as their visible edges.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class AscWriter : public Writer {
 public:
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  OutputFile out_;
  std::string path_;
};

}  // namespace zorvex
