#include "core/replaced_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>

namespace zorvex {

namespace {

// The temporary names a signal handler may have to remove. A run has a few
// outputs open at a time; should all slots be taken, the file is still
// replaced safely, only an interrupt would leave its temporary behind.
constexpr int kSlots = 64;
std::atomic<const char*> g_temporaries[kSlots];

void RemoveAtExit() { RemoveTemporaryFiles(); }

int Register(const char* path) {
  static const bool atExit = std::atexit(RemoveAtExit) == 0;
  (void)atExit;
  for (int i = 0; i < kSlots; ++i) {
    const char* empty = nullptr;
    if (g_temporaries[i].compare_exchange_strong(empty, path)) return i;
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) g_temporaries[slot].store(nullptr);
}

// The file a symbolic link names is the one to replace, not the link.
std::string ResolvedTarget(const std::string& target) {
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  std::unique_ptr<char, void (*)(void*)> real(::realpath(target.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : target;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void RemoveTemporaryFiles() {
  for (std::atomic<const char*>& slot : g_temporaries) {
    const char* path = slot.load();
    if (path) ::unlink(path);
  }
}

std::FILE* ReplacedFile::Open(const std::string& target) {
  Close(false);
  target_ = ResolvedTarget(target);
  temporary_.clear();
  exceptionsAtOpen_ = std::uncaught_exceptions();
  mode_t mode = NewFileMode();
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
      file_ = std::fopen(target_.c_str(), "wb");
      return file_;
    }
    // Writing in place would have needed write permission; the rename alone
    // would not, and must not bypass it.
    if (::access(target_.c_str(), W_OK) != 0) return nullptr;
    mode = st.st_mode & 07777;
  }
  size_t slash = target_.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  temporary_ = directory + "." + name + ".zorvex-XXXXXX";
  // Registered before it exists: a signal between its creation and its
  // registration would leave it behind. Until then the handler removes a
  // name that does not exist.
  slot_ = Register(temporary_.c_str());
  int fd = ::mkstemp(temporary_.data());
  if (fd < 0) {
    Unregister(slot_);
    slot_ = -1;
    temporary_.clear();
    return nullptr;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    Close(false);
  }
  return file_;
}

bool ReplacedFile::Close(bool complete) {
  bool ok = true;
  if (file_) {
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
  }
  if (temporary_.empty()) return ok;
  bool unwinding = std::uncaught_exceptions() > exceptionsAtOpen_;
  if (complete && ok && !unwinding) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) ok = false;
  }
  // After a rename the name is gone and the unlink finds nothing.
  ::unlink(temporary_.c_str());
  Unregister(slot_);
  slot_ = -1;
  temporary_.clear();
  if (unwinding) return true;
  return ok && complete;
}

}  // namespace zorvex
