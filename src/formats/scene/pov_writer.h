// POV-Ray include, mesh form (type 2): one declared union of flat and smooth
// triangles per object.
#pragma once

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class PovMeshWriter : public Writer {
 public:
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override { return out_.Close(); }

 private:
  OutputFile out_;
  std::string path_;
};

}  // namespace zorvex
