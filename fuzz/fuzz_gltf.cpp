// The glTF reader (JSON or binary, as the bytes show) and everything behind
// it on arbitrary bytes, the last bytes choosing the output type and options
// (see fuzz_options.h). The input lies alone in its scratch folder, so a URI
// finds nothing to read there, and nothing outside it may be read at all.
// Run with -close_fd_mask=3.
#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorvex::fuzz::ConvertInput(data, size, zorvex::kInputGltf);
  return 0;
}
