#include <csignal>
#include <cstdio>

#include "app/driver.h"
#include "core/replaced_file.h"

namespace {

// The outputs being written are temporary files until they are complete;
// an interrupted run removes them and then ends by the same signal, so the
// caller sees what happened.
extern "C" void EndBySignal(int signal) {
  zorvex::RemoveTemporaryFiles();
  // The handler was reset to the default on entry and the signal is blocked
  // until the handler returns: raised here, it then ends the process.
  std::raise(signal);
}

void InstallSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = EndBySignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the caller ignores (nohup) stays ignored.
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  InstallSignalHandlers();
  // Progress lines can be many; one buffer keeps them from costing a write each.
  static char errorBuffer[1 << 14];
  std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
  int status = zorvex::RunZorvex(argc, argv);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
