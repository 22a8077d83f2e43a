// HighLight object (output type 5): the whole input as one mesh with integer
// coordinates in the signed 16-bit range and, on every triangle, the colour
// number of the object that brought it in.
#pragma once

#include <cstdint>
#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

struct ObtCoordinate {
  int16_t value = 0;
  bool clamped = false;
};

// value / (largest extent of the entry's bounds) * 32767, truncated, then
// clamped to the 16-bit range (clamped tells). A box with every extent below
// 1e-06 gives 0; so does a value that scales to NaN.
ObtCoordinate QuantizeObtCoordinate(double value, const ObjectEntry& entry);

class ObtWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  void WriteCoordinate(double value, const ObjectEntry& entry);

  bool reportedClamp_ = false;
};

}  // namespace zorvex
