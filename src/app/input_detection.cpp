/*
 * Picks the input type of a model when the command line gives none, either from a named file's
 * extension or, for unnamed input, from its bytes. TakeInputTypeFromFile requires a regular file
 * and opens it only to tell the two kinds of .obj apart. InputTypeOfContent tests signatures in a
 * fixed order and falls back to RAW, so an earlier test wins over a later one.
 */
#include "app/input_detection.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/paths.h"

namespace zorvex {

namespace {

// stat follows symbolic links, so a link to a regular file counts; a missing path or a folder
// gives false.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool BeginsWithForm(const std::string& path) {
  char head[4] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // A file shorter than four bytes gives false, so it is read as Wavefront.
  size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return got == sizeof head && std::string_view(head, 4) == "FORM";
}

// Little-endian: the byte at at is lowest and at+3 highest; the caller must make sure four bytes
// exist from at.
uint32_t U32LE(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(k)]);
  return v;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool StartsWithWord(std::string_view line, std::string_view word) {
  // A blank must follow the word, so "vn 0 0 1" matches "vn" but not "v", and a bare "v" with
  // nothing after it matches nothing.
  return line.size() > word.size() && line.starts_with(word) && (line[word.size()] == ' ' || line[word.size()] == '\t');
}

// The first line that is neither blank nor an OBJ comment.
std::string_view FirstStatement(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    line.remove_prefix(start);
    // Leading blanks are dropped first, so an indented "#" line still counts as a comment; a
    // trailing carriage return stays on the line.
    if (!line.empty() && line[0] != '#') return line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

bool IsAsciiStl(std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size() && IsBlank(bytes[start])) ++start;
  std::string_view text = bytes.substr(start);
  // "solid" may be in any letter case after leading blanks, and a "facet" or "endsolid" must also
  // appear somewhere later.
  return text.size() > 5 && EqualIgnoringCase(text.substr(0, 5), "solid") &&
         (text.find("facet") != std::string_view::npos || text.find("endsolid") != std::string_view::npos);
}

bool IsWavefront(std::string_view bytes) {
  std::string_view first = FirstStatement(bytes);
  for (std::string_view word : {"v", "vn", "vt", "f", "o", "g", "mtllib", "usemtl"})
    if (StartsWithWord(first, word)) return true;
  return false;
}

}  // namespace

bool TakeInputTypeFromFile(Settings& s) {
  const std::string& path = s.inputFile.path;
  std::string extension = SplitPath(path).extension;
  if (!IsRegularFile(path)) return false;
  if (EqualIgnoringCase(extension, "3ds")) {
    s.inputType.value = kInput3ds;
  } else if (EqualIgnoringCase(extension, "stl")) {
    s.inputType.value = kInputStl;
  } else if (EqualIgnoringCase(extension, "gltf") || EqualIgnoringCase(extension, "glb")) {
    s.inputType.value = kInputGltf;
  } else if (EqualIgnoringCase(extension, "ply")) {
    s.inputType.value = kInputPly;
  } else if (EqualIgnoringCase(extension, "obj")) {
    // Both kinds share the extension, so the file's first four bytes decide.
    s.inputType.value = BeginsWithForm(path) ? kInputImagine : kInputWavefront;
  } else {
    return false;
  }
  s.inputType.isSet = 1;
  return true;
}

unsigned InputTypeOfContent(std::string_view bytes) {
  if (bytes.starts_with("FORM")) return kInputImagine;
  if (bytes.starts_with("glTF")) return kInputGltf;
  if (bytes.starts_with("ply\n") || bytes.starts_with("ply\r\n")) return kInputPly;
  // Two marker bytes and then a 32-bit little-endian length that must be at least 6 and no more
  // than the data: a 1000-byte input stating 1000 passes, one stating 4000 does not.
  if (bytes.size() >= 6 && bytes[0] == 0x4D && bytes[1] == 0x4D) {
    uint32_t length = U32LE(bytes, 2);
    if (length >= 6 && length <= bytes.size()) return kInput3ds;
  }
  // A binary STL has an 80-byte header, a 32-bit triangle count at offset 80 and 50 bytes per
  // triangle, so 12 triangles make exactly 84 + 600 = 684 bytes; the product is taken in 64 bits
  // so a huge count cannot wrap around.
  if (bytes.size() >= 84 && 84 + 50 * static_cast<uint64_t>(U32LE(bytes, 80)) == bytes.size()) return kInputStl;
  // Tested after the size rule, so a binary file whose header begins with "solid" is still taken
  // as binary when its size matches.
  if (IsAsciiStl(bytes)) return kInputStl;
  if (IsWavefront(bytes)) return kInputWavefront;
  return kInputRaw;
}

}  // namespace zorvex
