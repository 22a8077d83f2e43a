// Moray UDO companion of the include outputs (types 2, 3, 8, 9): the include
// file's name, and per object its bounds and a wire frame of its feature edges.
#pragma once

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class UdoWriter : public FileWriter {
 public:
  // includePath as made for the include file; baseName is the output base name.
  UdoWriter(std::string includePath, std::string baseName, const Settings& settings);
  // The include path stands between single quotes on a line of its own, and
  // the format has no escape: a line break or a quote in it would end that
  // line or string early.
  std::string Refusal() const override;

 protected:
  void WriteHeader() override;
  void WriteTrailer() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  std::string includeText_;  // the include path as written
  std::string baseName_;
  bool povNames_;
};

// The UDO companion of an include output, naming base.inc beside it.
std::unique_ptr<Writer> MakeUdoWriter(const WriterSetup& setup);

}  // namespace zorvex
