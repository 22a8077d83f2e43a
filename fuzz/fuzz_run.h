// One fuzz input through a reader and the whole pipeline behind it: the
// outputs are written into a scratch directory (on /dev/shm when there is
// one) and overwritten by every run.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/console.h"
#include "app/driver.h"
#include "app/command_line.h"
#include "core/settings.h"

namespace zorvex::fuzz {

inline std::string ScratchInput(const char* extension) {
  namespace fs = std::filesystem;
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("zorvex-fuzz-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return (dir / (std::string("input.") + extension)).string();
}

// The options of a command line: ZORVEX_FUZZ_OUTPUT picks the output type
// (default: the given one), ZORVEX_FUZZ_UNIFY=1 adds /u.
inline Settings FuzzSettings(unsigned inputType, unsigned defaultOutput, const std::string& path) {
  const char* output = std::getenv("ZORVEX_FUZZ_OUTPUT");
  const char* unify = std::getenv("ZORVEX_FUZZ_UNIFY");
  std::string in = "/i" + std::to_string(inputType);
  std::string out = "/o" + std::to_string(output ? static_cast<unsigned>(std::atoi(output)) : defaultOutput);
  const char* argv[] = {"zorvex", path.c_str(), in.c_str(), out.c_str(), "/u"};
  int argc = unify && std::atoi(unify) != 0 ? 5 : 4;
  Settings s;
  InitSettings(s);
  ParseCommandLine(argc, argv, s);
  FinishSettings(s);
  return s;
}

template <typename Reader>
void RunOnce(const uint8_t* data, size_t size, const Settings& settings, Reader read) {
  ResetProgress();
  Pipeline pipeline(settings);
  read(data, size, settings, pipeline);
  pipeline.CloseOutputs();
}

}  // namespace zorvex::fuzz
