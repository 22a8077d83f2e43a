// RenderWare script (output type 11): one prototype per object, instanced
// together in a clump at the end, each with a colour of its own.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class RwxWriter : public Writer {
 public:
  // Writes the header once the file is open.
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  // Writes the clump that instances every prototype, then closes.
  bool Close() override;

 private:
  OutputFile out_;
  std::string path_;
  unsigned prototypes_ = 0;
};

// Distance between the 12-bit colour words of consecutive prototypes.
unsigned RwxColourStep(unsigned prototypes);

}  // namespace zorvex
