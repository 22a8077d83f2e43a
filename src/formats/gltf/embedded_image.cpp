/*
 * Turns an image file's bytes into an EmbeddedImage with a MIME type, using stb_image to check
 * and, when needed, to decode. MakeEmbeddedImage first has the decoder read the header. Bytes with
 * a PNG or JPEG signature are kept unchanged, and any other format is decoded to pixels and
 * encoded again as PNG into memory through AppendBytes. LoadEmbeddedImage reads the whole file and
 * passes its bytes on. On failure, why gets a short reason and image is not assigned.
 */
#include "formats/gltf/embedded_image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <memory>

namespace zorvex {

namespace {

// False for a file shorter than the signature.
bool StartsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> magic) {
  if (bytes.size() < magic.size()) return false;
  size_t i = 0;
  for (unsigned char c : magic) {
    if (bytes[i++] != c) return false;
  }
  return true;
}

// The output callback for stbi_write_png_to_func: context is the vector the PNG bytes are appended
// to.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Frees the decoded pixels on every return path once they are owned by the unique_ptr.
struct StbiFree {
  void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool MakeEmbeddedImage(const std::vector<unsigned char>& file, EmbeddedImage& image, std::string& why) {
  // stb_image takes the length as an int, so larger files are refused before the cast.
  if (file.empty() || file.size() > static_cast<size_t>(INT_MAX)) {
    why = file.empty() ? "empty file" : "file too large";
    return false;
  }
  const int size = static_cast<int>(file.size());
  int width = 0, height = 0, channels = 0;
  // A viewer must be able to decode what the file carries, so even bytes
  // passed on as they are must have a header the decoder accepts.
  if (!stbi_info_from_memory(file.data(), size, &width, &height, &channels)) {
    // The decoder's reason may be null, so a fixed text is used then.
    why = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return false;
  }
  if (StartsWith(file, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
    image.mimeType = "image/png";
    image.bytes = file;
    return true;
  }
  if (StartsWith(file, {0xFF, 0xD8, 0xFF})) {
    image.mimeType = "image/jpeg";
    image.bytes = file;
    return true;
  }
  // A channel count of 0 asks for the file's own channels; the PNG row stride below is width ×
  // channels bytes.
  std::unique_ptr<unsigned char, StbiFree> pixels(stbi_load_from_memory(file.data(), size, &width, &height, &channels, 0));
  if (!pixels) {
    why = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
    return false;
  }
  std::vector<unsigned char> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, channels, pixels.get(), width * channels)) {
    why = "cannot encode as PNG";
    return false;
  }
  image.mimeType = "image/png";
  image.bytes = std::move(png);
  return true;
}

bool LoadEmbeddedImage(const std::string& path, EmbeddedImage& image, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open";
    return false;
  }
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end sets eof and fail on success, so only bad marks a read error.
  if (in.bad()) {
    why = "cannot read";
    return false;
  }
  return MakeEmbeddedImage(file, image, why);
}

}  // namespace zorvex
