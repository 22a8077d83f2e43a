/*
 * Carries standard input and output through files: all of standard input is read into memory and
 * can be written to a file in a private scratch folder, and a finished file is copied back out to
 * standard output. ScratchFolder owns that folder and deletes it, with everything in it, when it
 * goes away.
 */
#include "app/standard_streams.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zorvex {

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchFolder::Make() {
  if (!path_.empty()) return true;
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string pattern = (tmp && *tmp) ? tmp : "/tmp";
  if (!pattern.ends_with('/')) pattern += '/';
  pattern += "zorvex-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp replaces the six X's in place and creates the folder, so the name buffer must be
  // writable and terminated.
  if (!::mkdtemp(name.data())) return false;
  path_ = std::string(name.data()) + "/";
  return true;
}

bool ReadStandardInput(std::string& bytes) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    size_t got = std::fread(buffer.data(), 1, buffer.size(), stdin);
    bytes.append(buffer.data(), got);
    // A short read means end of input or an error; ferror tells the two apart.
    if (got < buffer.size()) return !std::ferror(stdin);
  }
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes are written at fclose, so its failure also counts.
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

bool CopyToStandardOutput(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    if (got > 0 && std::fwrite(buffer.data(), 1, got, stdout) != got) ok = false;
    // Stops at the first short read or failed write.
    if (got < buffer.size() || !ok) break;
  }
  if (std::ferror(file)) ok = false;
  std::fclose(file);
  if (std::fflush(stdout) != 0) ok = false;
  return ok;
}

}  // namespace zorvex
