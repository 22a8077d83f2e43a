// A run ended by a signal while it writes leaves the earlier outputs as they
// were and no temporary file, and ends by that same signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_util.h"

extern char** environ;

namespace zorvex::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Every signal whose default action ends the process (SIGKILL and SIGSTOP
// aside, which no program can catch). Under AddressSanitizer, which the
// binary is then built with too, SIGSEGV, SIGBUS and SIGFPE are the
// sanitizer's to report, and zorvex keeps its handler.
std::vector<int> EndingSignals() {
  std::vector<int> s = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU,   SIGALRM,  SIGUSR1,
                        SIGUSR2, SIGABRT, SIGILL, SIGTRAP, SIGSYS,  SIGIO,   SIGPWR,    SIGPROF,  SIGVTALRM,
                        SIGRTMIN, SIGRTMAX};
#ifdef SIGSTKFLT
  s.push_back(SIGSTKFLT);
#endif
  if (!kAddressSanitizer) s.insert(s.end(), {SIGSEGV, SIGBUS, SIGFPE});
  return s;
}

// Two thousand objects: with /v their messages are far more than a pipe
// holds, so a run whose standard error nobody reads stops in a write while
// its outputs are temporary files, and stays there until a signal comes.
std::string ManyObjects() {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    std::string k = std::to_string(i);
    text += "o" + k + "\n" + k + " 0 0 " + k + " 1 0 " + k + " 0 1\n";
  }
  return text;
}

bool HasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".zorvex-") != std::string::npos) return true;
  return false;
}

// A verbose run of the model in dir whose standard error is the write end
// of a pipe; the caller keeps the read end. Every signal starts at its
// default action, whatever the test runner ignores.
pid_t StartVerboseRun(const fs::path& dir, int& errorRead) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  errorRead = fds[0];
  // The shell gives way to the program (exec), so the signal reaches it.
  std::string command = "cd '" + dir.string() + "' && ulimit -c 0 && exec '" + ZORVEX_BINARY + "' m /v";
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  return pid;
}

void WriteEarlierFiles(const ScratchDir& dir) {
  WriteFile(dir / "m.raw", ManyObjects());
  WriteFile(dir / "m.inc", "earlier include\r\n");
  WriteFile(dir / "m.udo", "earlier udo\r\n");
}

void ExpectEarlierFilesOnly(const ScratchDir& dir) {
  EXPECT_EQ(ReadFile(dir / "m.inc"), "earlier include\r\n");
  EXPECT_EQ(ReadFile(dir / "m.udo"), "earlier udo\r\n");
  EXPECT_FALSE(HasTemporary(dir.path()));
}

// Waits until the run is writing (its temporaries exist); false when they
// never appear.
bool AwaitTemporaries(const fs::path& dir) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HasTemporary(dir) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return HasTemporary(dir);
}

TEST(InterruptedRun, EverySignalThatEndsTheRunRemovesItsTemporaries) {
  for (int signal : EndingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDir dir;
    WriteEarlierFiles(dir);
    int errorRead = -1;
    pid_t pid = StartVerboseRun(dir.path(), errorRead);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(AwaitTemporaries(dir.path()));
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(errorRead);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    ExpectEarlierFilesOnly(dir);
  }
}

// Standard error piped into a reader that has gone (zorvex ... | head): the
// write that finds the pipe closed raises SIGPIPE in the middle of the run.
TEST(InterruptedRun, ClosedErrorPipeEndsTheRunWithoutTemporaries) {
  ScratchDir dir;
  WriteEarlierFiles(dir);
  int errorRead = -1;
  pid_t pid = StartVerboseRun(dir.path(), errorRead);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(AwaitTemporaries(dir.path()));
  ::close(errorRead);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  ExpectEarlierFilesOnly(dir);
}

// The same model run to its end replaces both files.
TEST(InterruptedRun, CompleteRunReplacesTheEarlierFiles) {
  ScratchDir dir;
  WriteFile(dir / "m.raw", "tri\n0 0 0 1 0 0 0 1 0\n");
  WriteFile(dir / "m.inc", "earlier include\r\n");
  ASSERT_EQ(RunZorvex("m /o8", dir.path()).status, 0);
  EXPECT_EQ(ReadFile(dir / "m.inc").rfind("#declare tri = union\r\n", 0), 0u);
  EXPECT_FALSE(HasTemporary(dir.path()));
}

}  // namespace
}  // namespace zorvex::e2e
