// A run of several models ended by a signal to its own process: the
// conversions running for it end too, each removing its temporary files,
// and the earlier outputs stay as they were.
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

// A model whose blob output is hundreds of megabytes.
std::string SlowModel() {
  std::string text = "long\n";
  for (int i = 0; i < 400; ++i) {
    std::string k = std::to_string(i * 1000);
    text += k + " 0 0 " + k + " 100000 0 " + k + " 0 100000\n";
  }
  return text;
}

int Temporaries(const fs::path& dir) {
  int count = 0;
  for (const auto& e : fs::directory_iterator(dir))
    count += e.path().filename().string().find(".zorvex-") != std::string::npos;
  return count;
}

// Waits, within a minute, until the count of temporaries satisfies done.
template <typename Done>
void WaitFor(const fs::path& dir, Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done(Temporaries(dir)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(BatchInterrupt, TheConversionsEndWithTheirRun) {
  ScratchDir dir;
  for (const char* name : {"a", "b", "c"}) {
    WriteFile(dir / (std::string(name) + ".raw"), SlowModel());
    WriteFile(dir / (std::string(name) + ".inc"), "earlier include\r\n");
  }
  std::string command = "cd '" + dir.path().string() + "' && exec '" + ZORVEX_BINARY + "' --jobs=2 /o9 a b c";
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Both conversions are writing (two files each) when the run is ended.
  WaitFor(dir.path(), [](int n) { return n >= 4; });
  ASSERT_EQ(Temporaries(dir.path()), 4);
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // The conversions learn of it as their run ends, and clean up after it.
  WaitFor(dir.path(), [](int n) { return n == 0; });
  EXPECT_EQ(Temporaries(dir.path()), 0);
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(ReadFile(dir / (std::string(name) + ".inc")), "earlier include\r\n");
  EXPECT_FALSE(fs::exists(dir / "c.udo"));
}

}  // namespace
}  // namespace zorvex::e2e
