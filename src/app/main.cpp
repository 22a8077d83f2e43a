#include <cstdio>

#include "app/driver.h"

int main(int argc, char** argv) {
  // Progress lines can be many; one buffer keeps them from costing a write each.
  static char errorBuffer[1 << 14];
  std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
  int status = zorvex::RunZorvex(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
