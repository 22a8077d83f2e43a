// Helpers of the end-to-end tests: a scratch directory, running the real
// binary in it, and whole-file reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace zorvex::e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Fixture(const std::string& relative) { return ReadFile(fs::path(ZORVEX_FIXTURES) / relative); }

// A fresh directory under the system temp folder, removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = fs::temp_directory_path() / ("zorvex-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs zorvex with the arguments (already quoted for the shell) inside dir.
// A run that hangs is stopped after five minutes and ends with status 124.
inline RunResult RunZorvex(const std::string& args, const fs::path& dir) {
  fs::path outFile = dir / ".stdout", errFile = dir / ".stderr";
  std::string command = "cd '" + dir.string() + "' && timeout -k 5 300 '" + std::string(ZORVEX_BINARY) + "' " + args +
                        " >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
  int raw = std::system(command.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(outFile);
  r.err = ReadFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

// Text as the writers store it: every "\n" as "\r\n".
inline std::string Crlf(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

// Everything after the title line of standard output.
inline std::string AfterTitle(const std::string& out) {
  size_t lineEnd = out.find('\n');
  return lineEnd == std::string::npos ? "" : out.substr(lineEnd + 1);
}

// A test with a scratch directory of its own, where it runs the binary.
class E2eTest : public ::testing::Test {
 protected:
  // Copies a fixture (relative to the fixtures folder) into the scratch directory.
  void Input(const std::string& fixture, const std::string& as) { WriteFile(dir_ / as, Fixture(fixture)); }
  RunResult Run(const std::string& args) { return RunZorvex(args, dir_.path()); }
  std::string Output(const std::string& name) { return ReadFile(dir_ / name); }

  ScratchDir dir_;
};

}  // namespace zorvex::e2e
