// A model read from standard input or written to standard output. Readers
// read a named file (the RAW reader twice) and writers patch lengths after
// the body, so both go through a private scratch folder.
#pragma once

#include <string>

namespace zorvex {

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Creates the folder under $TMPDIR (or /tmp) on the first call; false
  // when it cannot be created.
  bool Make();
  // The folder with a trailing "/", empty until made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// All of standard input; false when it could not be read to its end.
bool ReadStandardInput(std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// The file's bytes onto standard output, flushed; false on a read or write
// error.
bool CopyToStandardOutput(const std::string& path);

}  // namespace zorvex
