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

#include "e2e/e2e_util.h"

extern char** environ;

namespace zorvex::e2e {
namespace {

// A model whose blob output is hundreds of megabytes: every edge is long
// enough for the limit of 9999 spheres.
std::string SlowModel() {
  std::string text = "long\n";
  for (int i = 0; i < 400; ++i) {
    std::string k = std::to_string(i * 1000);
    text += k + " 0 0 " + k + " 100000 0 " + k + " 0 100000\n";
  }
  return text;
}

bool HasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".zorvex-") != std::string::npos) return true;
  return false;
}

TEST(InterruptedRun, SignalLeavesTheEarlierFilesAndEndsByThatSignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    WriteFile(dir / "m.raw", SlowModel());
    WriteFile(dir / "m.inc", "earlier include\r\n");
    WriteFile(dir / "m.udo", "earlier udo\r\n");
    // The shell gives way to the program (exec), so the signal reaches it.
    std::string command = "cd '" + dir.path().string() + "' && exec '" + ZORVEX_BINARY + "' m /o9";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait until it is writing (its temporary exists), then interrupt it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasTemporary(dir.path()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(HasTemporary(dir.path()));
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(ReadFile(dir / "m.inc"), "earlier include\r\n");
    EXPECT_EQ(ReadFile(dir / "m.udo"), "earlier udo\r\n");
    EXPECT_FALSE(HasTemporary(dir.path()));
  }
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
