#include "formats/texture_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/paths.h"

namespace zorvex {

namespace {

bool Exists(const std::string& path, bool wantDirectory) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return wantDirectory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The entry of `folder` named `name` in any letter case; "" when none. The
// exact name wins when it is there.
std::string MatchEntry(const std::string& folder, const std::string& name, bool wantDirectory) {
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  if (Exists(prefix + name, wantDirectory)) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string candidate = entry->d_name;
    if (EqualIgnoringCase(candidate, name) && Exists(prefix + candidate, wantDirectory)) return candidate;
  }
  return {};
}

// A model's images are looked for inside its folder only: a name never leads
// the writer to embed a file from elsewhere on the disk.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty() && part != "." && part != "..") parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty() && part != "." && part != "..") parts.push_back(part);
  return parts;
}

std::string Walk(std::string folder, const std::vector<std::string>& parts) {
  for (size_t k = 0; k < parts.size(); ++k) {
    const bool last = k + 1 == parts.size();
    std::string found = MatchEntry(folder, parts[k], !last);
    if (found.empty()) return {};
    folder = folder.empty() ? found : folder + "/" + found;
  }
  return folder;
}

}  // namespace

std::string FindTextureFile(const std::string& modelFolder, const std::string& named) {
  std::string name = named;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\n')) name.pop_back();
  std::vector<std::string> parts = Components(name);
  if (parts.empty()) return {};
  std::string folder = modelFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The model's own folders first, then ever shorter tails of the name: the
  // folder the author's machine had is seldom the one the model ships in.
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string found = Walk(folder, std::vector<std::string>(parts.begin() + static_cast<long>(k), parts.end()));
    if (!found.empty()) return found;
  }
  return {};
}

std::string TextureNameFrom(const std::string& outputFolder, const std::string& modelFolder, const std::string& named) {
  const std::string found = FindTextureFile(modelFolder, named);
  if (found.empty()) return named;
  const std::filesystem::path image(AbsolutePath(found));
  const std::filesystem::path folder(AbsolutePath(outputFolder.empty() ? "." : outputFolder));
  return image.lexically_relative(folder).generic_string();
}

std::string ModelFolderOf(const std::string& inputPath) {
  std::string folder = SplitPath(inputPath).directory;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace zorvex
