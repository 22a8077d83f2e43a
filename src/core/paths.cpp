/*
 * Splits a path into directory, base name and extension, and joins such parts with a new
 * extension. It also makes a path absolute and normalised, names the output "$$$" when it would
 * share the input's extension, and compares names in any letter case. The functions share no
 * state; each works only on the strings it is given.
 */
#include "core/paths.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zorvex {

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  size_t slash = path.rfind('/');
  // For "out/a.b.c" the directory is "out/", the base "a.b" and the extension "c"; only the last
  // dot splits.
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  parts.directory = path.substr(0, nameStart);
  std::string name = path.substr(nameStart);
  size_t dot = name.rfind('.');
  // A leading dot belongs to the name (".hidden" has no extension).
  if (dot == std::string::npos || dot == 0) {
    parts.base = name;
  } else {
    parts.base = name.substr(0, dot);
    parts.extension = name.substr(dot + 1);
  }
  return parts;
}

std::string JoinPath(const PathParts& parts, std::string_view extension) {
  std::string path = parts.directory + parts.base + ".";
  path.append(extension);
  return path;
}

std::string AbsolutePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    std::vector<char> cwd(256);
    while (!getcwd(cwd.data(), cwd.size())) {
      // The buffer doubles while the directory name does not fit; any other failure returns the
      // path unchanged.
      if (errno != ERANGE) return path;
      cwd.resize(cwd.size() * 2);
    }
    full = std::string(cwd.data()) + "/" + path;
  }
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    std::string component = full.substr(start, end - start);
    // For "/a/../b/" the components go "a", then popped, then "b", giving "/b"; a ".." at the root
    // pops nothing.
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& c : components) result += "/" + c;
  return result.empty() ? "/" : result;
}

void ApplyTempBaseName(std::string& base, std::string_view inputExtension, std::string_view outputExtension) {
  if (inputExtension == outputExtension) base = "$$$";
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace zorvex
