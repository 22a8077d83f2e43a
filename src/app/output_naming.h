// Where the output files of one conversion go and what they are called.
#pragma once

#include <string>
#include <vector>

#include "core/paths.h"
#include "core/settings.h"

namespace zorvex {

// The folder and base name of every output file. Beside the input, the base
// is "$$$" whenever an output would bear the input type's extension. Moved
// elsewhere (--output-dir, --output) an output keeps the input's base name,
// or the one given, and becomes "$$$" only where it would be the input file
// itself.
PathParts OutputPathParts(const Settings& s);

// The output files in the order they are created.
std::vector<std::string> OutputPaths(const Settings& s);

// The path with its folder resolved (links, "." and ".." as the file system
// has them), so two spellings of one file compare equal. A folder that does
// not exist is resolved textually.
std::string ResolvedPath(const std::string& path);

}  // namespace zorvex
