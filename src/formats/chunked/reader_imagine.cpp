#include "formats/chunked/reader_imagine.h"

#include "app/console.h"

namespace zorvex {

int ReadImagineFile(const Settings&, ObjectSink&) {
  Error("No TDDD File\n");
  return 1;
}

}  // namespace zorvex
