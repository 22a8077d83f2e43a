// The 3DS reader on arbitrary bytes. Run with -close_fd_mask=3: every object
// prints its name and progress on standard error.
#include "fuzz_run.h"
#include "formats/chunked/reader_3ds.h"

namespace {
const zorvex::Settings& Run3dsSettings() {
  static const zorvex::Settings s =
      zorvex::fuzz::FuzzSettings(zorvex::kInput3ds, zorvex::kOutput3ds, zorvex::fuzz::ScratchInput("3ds"));
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorvex::fuzz::RunOnce(data, size, Run3dsSettings(), zorvex::Read3dsData);
  return 0;
}
