// File paths as the run names them: the input's parts, the outputs beside it.
#pragma once

#include <string>
#include <string_view>

namespace zorvex {

struct PathParts {
  std::string directory;  // up to and including the last "/", or empty
  std::string base;       // file name without its extension
  std::string extension;  // after the last "." of the file name, or empty
};

PathParts SplitPath(const std::string& path);
std::string JoinPath(const PathParts& parts, std::string_view extension);
// The path joined to the current directory when relative, then normalised
// textually ("//", "." and ".." resolved, no trailing "/").
std::string AbsolutePath(const std::string& path);
// An output that would bear the extension of the input type is named "$$$",
// so converting a file into its own format never writes over it.
void ApplyTempBaseName(std::string& base, std::string_view inputExtension, std::string_view outputExtension);
// The same in any letter case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zorvex
