#include "core/replaced_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace zorvex {

namespace {

// The temporary names a signal handler may have to remove, each a C string
// of its own that lives until its slot is released, so the handler never
// reads memory that is being freed or rebuilt. A run has a few outputs at a
// time; should all slots be taken, the file is still replaced safely, only
// an interrupt would leave its temporary behind.
constexpr int kSlots = 64;
std::atomic<char*> g_temporaries[kSlots];

// A complete file waiting for the commit of its set.
struct Waiting {
  std::string temporary;
  std::string target;
  int slot;
};
bool g_holding = false;
std::vector<Waiting> g_waiting;
void (*g_betweenRenames)() = nullptr;

void RemoveAtExit() { RemoveTemporaryFiles(); }

int Register(const std::string& path) {
  static const bool atExit = std::atexit(RemoveAtExit) == 0;
  (void)atExit;
  char* copy = ::strdup(path.c_str());
  if (!copy) return -1;
  for (int i = 0; i < kSlots; ++i) {
    char* empty = nullptr;
    if (g_temporaries[i].compare_exchange_strong(empty, copy)) return i;
  }
  std::free(copy);
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) std::free(g_temporaries[slot].exchange(nullptr));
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

uint64_t RandomBits() {
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  static uint64_t counter = 0;
  return (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
         (static_cast<uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15u);
}

std::string Hex(uint64_t v, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
  return s;
}

uint64_t NameHash(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3u;
  return h;
}

// ".name.zorvex-xxxxxx" beside the target. Every name the target may have
// must give a temporary name the folder accepts, so a name too long for the
// suffix is cut and a hash of the whole name keeps it apart from other cut
// names.
std::string TemporaryName(const std::string& directory, const std::string& name) {
  long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  std::string suffix(".zorvex-");
  suffix.append(Hex(RandomBits(), 6));
  std::string temporary(directory);
  temporary.push_back('.');
  if (1 + name.size() + suffix.size() <= static_cast<size_t>(limit)) {
    temporary.append(name);
  } else {
    std::string hash(1, '~');
    hash.append(Hex(NameHash(name), 16));
    long keep = limit - static_cast<long>(1 + hash.size() + suffix.size());
    temporary.append(name, 0, keep > 0 ? static_cast<size_t>(keep) : 0);
    temporary.append(hash);
  }
  temporary.append(suffix);
  return temporary;
}

// The permissions of the file being replaced, but never set-user-ID or
// set-group-ID: the new file is ours, not its earlier owner's program.
mode_t ReplacementMode(mode_t earlier) { return earlier & 0777; }

extern "C" void EndBySignal(int signal) {
  RemoveTemporaryFiles();
  // The handler was reset to the default on entry and the signal is blocked
  // until the handler returns: raised here, it then ends the process.
  ::raise(signal);
}

}  // namespace

void RemoveTemporaryFiles() {
  for (std::atomic<char*>& slot : g_temporaries) {
    const char* path = slot.load();
    if (path) ::unlink(path);
  }
}

void HoldReplacements() {
  DiscardReplacements();
  g_holding = true;
}

bool CommitReplacements(std::string& failedTarget) {
  // Every signal waits until the set is whole, so the run ends with all of
  // its files in place or none; a signal that came in the meantime then
  // finds no temporary left.
  sigset_t all, previous;
  ::sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  bool ok = true;
  for (size_t i = 0; i < g_waiting.size(); ++i) {
    Waiting& w = g_waiting[i];
    if (ok && i > 0 && g_betweenRenames) g_betweenRenames();
    if (ok && ::rename(w.temporary.c_str(), w.target.c_str()) != 0) {
      ok = false;
      failedTarget = w.target;
    }
    if (!ok) ::unlink(w.temporary.c_str());
    Unregister(w.slot);
  }
  g_waiting.clear();
  g_holding = false;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

void DiscardReplacements() {
  for (Waiting& w : g_waiting) {
    ::unlink(w.temporary.c_str());
    Unregister(w.slot);
  }
  g_waiting.clear();
  g_holding = false;
}

void SetBetweenRenamesHook(void (*hook)()) { g_betweenRenames = hook; }

void InstallTemporaryCleanup() {
  // Every signal whose default action ends the process, the real-time ones
  // included; SIGKILL and SIGSTOP cannot be caught.
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  struct sigaction action = {};
  action.sa_handler = EndBySignal;
  action.sa_flags = SA_RESETHAND;
  // A second signal during the removal waits, and ends the process after it.
  ::sigfillset(&action.sa_mask);
  for (int signal : signals) {
    struct sigaction previous = {};
    if (::sigaction(signal, nullptr, &previous) != 0) continue;
    if ((previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

std::FILE* ReplacedFile::Open(const std::string& target) {
  Close(false);
  target_ = ResolvedTarget(target);
  temporary_.clear();
  exceptionsAtOpen_ = std::uncaught_exceptions();
  mode_t mode = NewFileMode();
  bool existing = false;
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
    mode = ReplacementMode(st.st_mode);
    existing = true;
  }
  size_t slash = target_.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = TemporaryName(directory, name);
    // Registered before it exists: a signal between its creation and its
    // registration would leave it behind. Until then the handler removes a
    // name that does not exist.
    slot_ = Register(temporary_);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      Unregister(slot_);
      slot_ = -1;
      if (errno != EEXIST) break;
    }
  }
  if (fd < 0) {
    temporary_.clear();
    if (!existing) return nullptr;
    // A writable file in a folder that takes no new names: rewritten in
    // place, as it could be before outputs went through temporaries.
    file_ = std::fopen(target_.c_str(), "wb");
    if (file_ && (st.st_mode & (S_ISUID | S_ISGID))) ::fchmod(::fileno(file_), mode);
    return file_;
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
    if (g_holding) {
      g_waiting.push_back({temporary_, target_, slot_});
      slot_ = -1;
      temporary_.clear();
      return true;
    }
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
