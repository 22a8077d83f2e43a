// The Wavefront OBJ reader and everything behind it on arbitrary bytes, the
// last bytes choosing the output type and options (see fuzz_options.h). Run
// with -close_fd_mask=3: messages of dropped triangles can be many.
//
// A line "@mtl" splits the file part: what follows it is the model's
// material library, named by a "mtllib" line put in front of the model in
// another letter case and with a Windows path, and behind a PNG signature
// also the image "texture.png", so a "map_Kd texture.png" finds a file that
// the writers take for a PNG and that holds arbitrary bytes.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t fileSize = 0;
  zorvex::fuzz::SplitInput(data, size, fileSize);
  const std::string_view file(reinterpret_cast<const char*>(data), fileSize);
  constexpr std::string_view kMarker = "\n@mtl\n";
  const size_t marker = file.find(kMarker);
  if (marker == std::string_view::npos) {
    zorvex::fuzz::ConvertInput(data, size, zorvex::kInputWavefront);
    return 0;
  }
  const std::string_view library = file.substr(marker + kMarker.size());
  std::string model = "mtllib .\\INPUT.Mtl\n";
  model.append(file.substr(0, marker + 1));
  model.append(reinterpret_cast<const char*>(data) + fileSize, size - fileSize);
  std::string image = "\x89PNG\r\n\x1a\n";
  image.append(library);
  const zorvex::fuzz::CompanionFile companions[] = {{"input.mtl", library}, {"texture.png", image}};
  zorvex::fuzz::ConvertInput(reinterpret_cast<const uint8_t*>(model.data()), model.size(), zorvex::kInputWavefront,
                             companions);
  return 0;
}
