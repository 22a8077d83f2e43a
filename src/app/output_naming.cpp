/*
 * Works out the folder and base name of the output files from the input path and the --output and
 * --output-dir settings, then lists the full path of each output part. Only when the outputs move
 * away from the input is each candidate compared, with resolved folders, against the input file
 * itself.
 */
#include "app/output_naming.h"

#include <stdlib.h>

#include <cstdlib>
#include <memory>

#include "app/format_table.h"

namespace zorvex {

namespace {

// The folder as a prefix of file names: "out" and "out/" both give "out/".
std::string DirectoryPrefix(const std::string& folder) { return folder.ends_with('/') ? folder : folder + "/"; }

}  // namespace

std::string ResolvedPath(const std::string& path) {
  PathParts parts = SplitPath(path);
  std::string name = path.substr(parts.directory.size());
  std::string folder = parts.directory.empty() ? std::string(".") : parts.directory;
  // Only the folder is resolved, so the file itself need not exist yet; a folder that realpath
  // cannot resolve falls back to AbsolutePath.
  std::unique_ptr<char, void (*)(void*)> real(::realpath(folder.c_str(), nullptr), std::free);
  if (!real) return AbsolutePath(path);
  std::string resolved(real.get());
  if (!resolved.ends_with('/')) resolved += '/';
  return resolved + name;
}

PathParts OutputPathParts(const Settings& s) {
  PathParts parts = SplitPath(s.inputFile.path);
  // --output wins over --output-dir; in both cases the extension part stays the input's until
  // JoinPath puts each output part's own extension on it.
  if (s.outputName.isSet) {
    PathParts named = SplitPath(s.outputName.path);
    parts.directory = named.directory;
    parts.base = named.base;
  } else if (s.outputDirectory.isSet) {
    parts.directory = DirectoryPrefix(s.outputDirectory.path);
  } else {
    ApplyTempBaseName(parts.base, s);
    return parts;
  }
  const std::string input = ResolvedPath(s.inputFile.path);
  for (const OutputPart& part : OutputFormatOf(s).Files()) {
    if (ResolvedPath(JoinPath(parts, part.extension)) == input) {
      // One collision renames every part, so the files of one output keep a common base.
      parts.base = "$$$";
      break;
    }
  }
  return parts;
}

std::vector<std::string> OutputPaths(const Settings& s) {
  PathParts parts = OutputPathParts(s);
  std::vector<std::string> paths;
  for (const OutputPart& part : OutputFormatOf(s).Files()) paths.push_back(JoinPath(parts, part.extension));
  return paths;
}

}  // namespace zorvex
