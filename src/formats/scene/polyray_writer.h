// Polyray include (output type 3): each object defined as a union of flat
// polygons and smooth patches, one per triangle.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class PolyrayWriter : public Writer {
 public:
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  OutputFile out_;
  std::string path_;
};

}  // namespace zorvex
