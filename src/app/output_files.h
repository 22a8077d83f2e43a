// Output paths and the dispatch of the writers of an output type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "formats/writer.h"

namespace zorvex {

struct PathParts {
  std::string directory;  // up to and including the last "/", or empty
  std::string base;       // file name without its extension
  std::string extension;  // after the last "." of the file name, or empty
};

PathParts SplitPath(const std::string& path);
std::string JoinPath(const PathParts& parts, const std::string& extension);
// The path joined to the current directory when relative, then normalised
// textually ("//", "." and ".." resolved, no trailing "/").
std::string AbsolutePath(const std::string& path);
// "$$$" when the output would bear the input's own extension.
void ApplyTempBaseName(std::string& base, const Settings& settings);

// The writers of one run, opened together and closed together.
class OutputFiles {
 public:
  explicit OutputFiles(const Settings& settings) : settings_(settings) {}
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  void Open();
  void WriteObject(ObjectData& object);
  void Close();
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
};

}  // namespace zorvex
