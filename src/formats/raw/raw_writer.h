// RAW output (types 0 and 1): a name line, then one line per triangle, with
// smoothed corner normals for type 1.
#pragma once

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class RawWriter : public Writer {
 public:
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override { return out_.Close(); }

 private:
  OutputFile out_;
  std::string path_;
};

}  // namespace zorvex
