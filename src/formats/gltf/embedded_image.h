// Texture images made ready to travel inside a glTF binary: PNG and JPEG as
// they are, the other formats a 1990s model may name (BMP, TGA, GIF, ...)
// decoded and written again as PNG.
#pragma once

#include <string>
#include <vector>

namespace zorvex {

struct EmbeddedImage {
  std::string mimeType;  // "image/png" or "image/jpeg"
  std::vector<unsigned char> bytes;
};

// The image in the file at path; false (and `why` filled) when the file
// cannot be read or holds no image the decoder knows.
bool LoadEmbeddedImage(const std::string& path, EmbeddedImage& image, std::string& why);

// The same for bytes already in memory.
bool MakeEmbeddedImage(const std::vector<unsigned char>& file, EmbeddedImage& image, std::string& why);

}  // namespace zorvex
