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

class ObtWriter : public Writer {
 public:
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  void WriteCoordinate(double value, const ObjectEntry& entry);

  OutputFile out_;
  std::string path_;
  bool reportedClamp_ = false;
};

}  // namespace zorvex
