// The PLY reader and everything behind it on arbitrary bytes, the last bytes
// choosing the output type and options (see fuzz_options.h). Run with
// -close_fd_mask=3: messages of dropped triangles can be many.
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorvex::fuzz::ConvertInput(data, size, zorvex::kInputPly);
  return 0;
}
