#include "formats/chunked/reader_3ds.h"

#include "app/console.h"

namespace zorvex {

int Read3dsFile(const Settings&, ObjectSink&) {
  Error("No .3DS File\n");
  return 1;
}

}  // namespace zorvex
