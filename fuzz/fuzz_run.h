// One fuzz input converted as a run would convert it: the file bytes are
// written to a private scratch directory, read by the reader of the input
// type and passed through the tables, unification, edge reduction and the
// writers of the chosen output type. The directory is removed when the
// process exits.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "app/driver.h"
#include "fuzz_options.h"

namespace zorvex::fuzz {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  // Empties the directory so that no run sees the outputs of the one before.
  void Clear() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
  }

 private:
  std::filesystem::path path_;
};

inline const ScratchDir& Scratch() {
  static const ScratchDir dir;
  return dir;
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// A file the input names beside it (a material library, an image).
struct CompanionFile {
  std::string name;
  std::string_view bytes;
};

// Writes the file part of the input as "input.<extension of the type>", and
// the companions beside it, and converts it with the options of its last
// bytes; returns the exit status.
inline int ConvertInput(const uint8_t* data, size_t size, unsigned inputType,
                        std::span<const CompanionFile> companions = {}) {
  const ScratchDir& dir = Scratch();
  dir.Clear();
  for (const CompanionFile& c : companions)
    WriteBytes(dir.path() / c.name, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
  size_t fileSize = 0;
  OptionBytes options = SplitInput(data, size, fileSize);
  std::string extension(InputFormats()[inputType].extension);
  std::filesystem::path input = dir.path() / ("input." + extension);
  WriteBytes(input, data, fileSize);
  Settings settings = DecodeSettings(options, inputType, input.string());
  return Convert(settings);
}

}  // namespace zorvex::fuzz
