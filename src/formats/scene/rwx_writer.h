// RenderWare script (output type 11): one prototype per object, instanced
// together in a clump at the end, each with a colour of its own.
#pragma once

#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class RwxWriter : public FileWriter {
 protected:
  // The header once the file is open; at the end the clump that instances every prototype.
  void WriteHeader() override;
  void WriteTrailer() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  unsigned prototypes_ = 0;
};

// Distance between the 12-bit colour words of consecutive prototypes.
unsigned RwxColourStep(unsigned prototypes);

}  // namespace zorvex
