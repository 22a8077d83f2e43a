// A file that replaces its target only once it is complete: it is written
// under a temporary name in the target's directory and renamed over the
// target when it is closed complete, so an interrupted or failed run leaves
// the previous file as it was.
#pragma once

#include <cstdio>
#include <string>

namespace zorvex {

class ReplacedFile {
 public:
  ReplacedFile() = default;
  ~ReplacedFile() { Close(false); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // The stream to write, or nullptr when the target could not be created or
  // replaced (a directory in the way, a folder without write permission, a
  // file without write permission). A target that is a device or FIFO is
  // written directly: there is no earlier file there to keep.
  std::FILE* Open(const std::string& target);

  // Closes the stream; a complete file then takes the target's place and an
  // incomplete one is removed. False when closing or renaming failed (the
  // target is then untouched). A file still being written while an
  // exception unwinds the run is removed as well, and that is not reported
  // here: the exception reports it.
  bool Close(bool complete);

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temporary_;  // empty when the target is written directly
  int slot_ = -1;
  int exceptionsAtOpen_ = 0;
};

// Removes every temporary file still open. Safe in a signal handler; also
// run at exit, so a run that exits early leaves none behind.
void RemoveTemporaryFiles();

}  // namespace zorvex
