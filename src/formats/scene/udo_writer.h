// Moray UDO companion of the include outputs (types 2, 3, 8, 9): the include
// file's name, and per object its bounds and a wire frame of its feature edges.
#pragma once

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class UdoWriter : public Writer {
 public:
  // includePath as made for the include file; baseName is the output base name.
  UdoWriter(std::string includePath, std::string baseName, const Settings& settings);
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  OutputFile out_;
  std::string path_;
  std::string includePath_;
  std::string baseName_;
  bool absolutePath_;
  bool povNames_;
};

}  // namespace zorvex
