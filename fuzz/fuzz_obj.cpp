// The Wavefront OBJ reader and the whole pipeline behind it on arbitrary bytes.
// The settings are filled directly; ZORVEX_FUZZ_OUTPUT picks the output type
// (default 2), ZORVEX_FUZZ_UNIFY=1 unifies. The outputs go to a scratch
// folder (on /dev/shm when there is one), overwritten by every run. Run with
// -close_fd_mask=3: messages of dropped triangles can be many.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/driver.h"
#include "core/console.h"
#include "core/settings.h"
#include "formats/obj/obj_reader.h"

namespace {

zorvex::Settings MakeSettings() {
  namespace fs = std::filesystem;
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("zorvex-fuzz-obj-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  zorvex::Settings s;
  zorvex::InitSettings(s);
  s.inputFile = {1, (dir / "input.obj").string()};
  s.inputType = {1, zorvex::kInputWavefront, zorvex::kInputRaw};
  const char* output = std::getenv("ZORVEX_FUZZ_OUTPUT");
  s.outputType = {1, output ? static_cast<unsigned>(std::atoi(output)) : zorvex::kOutputPov, zorvex::kOutputPov};
  const char* unify = std::getenv("ZORVEX_FUZZ_UNIFY");
  s.unifyMesh = {1, unify && std::atoi(unify) != 0 ? 1 : 0, 0};
  s.verbose = {1, 0, 0};
  s.smoothAngle = {1, 70.0, 70.0};
  s.edgeAngle = {1, 1.0, 1.0};
  s.radius = {1, 1.0, 1.0};
  s.sizing = {1, 1.0, 1.0};
  s.swapMode = {1, 0, 0};
  s.absolutePath = {1, 0, 0};
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zorvex::Settings settings = MakeSettings();
  zorvex::ResetProgress();
  zorvex::Pipeline pipeline(settings);
  zorvex::ReadObjData(data, size, settings, pipeline);
  pipeline.CloseOutputs();
  return 0;
}
