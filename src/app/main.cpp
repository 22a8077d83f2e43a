#include <cstdio>

#include "app/driver.h"
#include "core/replaced_file.h"

int main(int argc, char** argv) {
  // The outputs being written are temporary files until they are complete;
  // an interrupted run removes them and then ends by the same signal, so the
  // caller sees what happened.
  zorvex::InstallTemporaryCleanup();
  // Progress lines can be many; one buffer keeps them from costing a write each.
  static char errorBuffer[1 << 14];
  std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
  int status = zorvex::RunZorvex(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
