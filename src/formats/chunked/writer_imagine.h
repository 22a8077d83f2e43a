// Imagine object output (IFF form TDDD): a root object, then every object as
// an object description with its points, edges, faces and edge flags.
#pragma once

#include <cstdint>
#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class WriterImagine : public FileWriter {
 protected:
  void WriteHeader() override;
  // An object beyond 65535 vertices, edges or triangles becomes several
  // descriptions of the same name.
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
  void WriteTrailer() override;

 private:
  uint64_t formMark_ = 0;
  uint64_t objMark_ = 0;
};

// The 16.16 fixed-point value of v, clamped to the signed 32-bit range
// (clamped is set then).
int32_t ImagineFixed(double v, bool& clamped);

}  // namespace zorvex
