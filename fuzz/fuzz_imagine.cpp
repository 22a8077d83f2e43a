// The Imagine reader on arbitrary bytes. Run with -close_fd_mask=3: every
// object prints its name and progress on standard error.
#include "fuzz_run.h"
#include "formats/chunked/reader_imagine.h"

namespace {
const zorvex::Settings& RunImagineSettings() {
  static const zorvex::Settings s =
      zorvex::fuzz::FuzzSettings(zorvex::kInputImagine, zorvex::kOutputImagine, zorvex::fuzz::ScratchInput("obj"));
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorvex::fuzz::RunOnce(data, size, RunImagineSettings(), zorvex::ReadImagineData);
  return 0;
}
