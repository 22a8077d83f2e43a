// The output files of a run: made from the output type's row, opened
// together, fed every object, closed together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "formats/writer.h"

namespace zorvex {

class OutputFiles {
 public:
  explicit OutputFiles(const Settings& settings) : settings_(settings) {}
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // The scene stays the reader's; the writers keep a reference to it. The
  // files are created now; each waits under a temporary name until Finish.
  void Open(const SceneAppearance& scene);
  void WriteObject(ObjectData& object);
  void Close();
  // Puts the closed files in place together when the run succeeded and no
  // file failed; otherwise removes them all, so the earlier files stay as
  // they were. False unless the files are in place (a rename that failed is
  // reported here).
  bool Finish(bool runSucceeded);
  // True once a file could not be created or written completely.
  bool Failed() const { return failed_; }

 private:
  struct Slot {
    std::unique_ptr<Writer> writer;
    std::string path;
  };
  void Add(std::unique_ptr<Writer> writer, const std::string& path);

  const Settings& settings_;
  std::vector<Slot> slots_;
  bool open_ = false;
  bool failed_ = false;
  bool finished_ = false;
};

// False, with the message printed, when a writer of the output type could
// not write what it must name (a path its format cannot quote); asked before
// anything is read or created.
bool OutputNamesAreWritable(const Settings& settings);

}  // namespace zorvex
