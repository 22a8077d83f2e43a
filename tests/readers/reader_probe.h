// Tests that run a real program on our output: a reader that is not
// installed skips its test, except under CI=true, where every reader is
// installed and its absence is a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zorvex::readers {

// True when the shell command succeeds; its output goes nowhere.
inline bool Succeeds(const std::string& command) {
  return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace zorvex::readers

// Returns from the test when a fixture it needs is missing; under CI=true,
// where every fixture is checked out, that is a failure instead.
#define REQUIRE_FIXTURE(present, what)                                                   \
  do {                                                                                   \
    if (!(present)) {                                                                    \
      if (::zorvex::readers::InCi()) FAIL() << "fixture missing: " << (what);            \
      GTEST_SKIP() << "fixture missing: " << (what);                                     \
    }                                                                                    \
  } while (false)

// Returns from the test unless the reader answers its probe.
#define REQUIRE_READER(reader, probe)                                                                 \
  do {                                                                                                \
    if (!::zorvex::readers::Succeeds(probe)) {                                                        \
      if (::zorvex::readers::InCi()) FAIL() << (reader) << " is not installed (probe: " << (probe) << ")"; \
      GTEST_SKIP() << (reader) << " is not installed";                                                \
    }                                                                                                 \
  } while (false)
