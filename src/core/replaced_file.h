// A file that replaces its target only once it is complete: it is written
// under a temporary name in the target's directory and renamed over the
// target when it is closed complete, so an interrupted or failed run leaves
// the previous file as it was.
//
// The outputs of one run replace their targets together: while a set is
// held (HoldReplacements), a file closed complete waits under its temporary
// name until CommitReplacements renames every waiting file at once, or
// DiscardReplacements removes them all.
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
  // written directly: there is no earlier file there to keep. So is a
  // writable file in a folder where no temporary can be created: that file
  // is rewritten in place, truncated at once, as a plain write would.
  std::FILE* Open(const std::string& target);

  // Closes the stream; a complete file then takes the target's place (or
  // waits for the held set's commit) and an incomplete one is removed. False
  // when closing or renaming failed (the target is then untouched). A file
  // still being written while an exception unwinds the run is removed as
  // well, and that is not reported here: the exception reports it.
  bool Close(bool complete);

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temporary_;  // empty when the target is written directly
  int slot_ = -1;
  int exceptionsAtOpen_ = 0;
};

// From now on, files closed complete wait for the commit or discard below.
void HoldReplacements();
// Renames every waiting file over its target, with every signal held off
// until all are in place, and ends the hold. False, with the target named,
// when a rename failed; the files not yet renamed are then removed, and
// those renamed before it stay.
bool CommitReplacements(std::string& failedTarget);
// Removes every waiting file, leaving the targets as they were, and ends
// the hold.
void DiscardReplacements();

// Removes every temporary file still open or waiting. Safe in a signal
// handler; also run at exit, so a run that exits early leaves none behind.
void RemoveTemporaryFiles();

// Every signal whose default action ends the process gets a handler that
// removes the temporary files and then ends the process by that same
// signal. A signal the caller ignores stays ignored, and one that already
// has a handler (a sanitizer's) keeps it.
void InstallTemporaryCleanup();

// Called between two renames of a commit, for tests that interrupt one.
void SetBetweenRenamesHook(void (*hook)());

}  // namespace zorvex
