// The command line: title line, options into the settings record, the
// completion of what was not given, the usage text and the verbose echo.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/settings.h"

namespace zorvex {

// The title line, on standard output unless told otherwise.
void PrintBanner(std::FILE* to = stdout);

enum ParseResult : int {
  kParseAccepted = 0,
  kParseUsage = 1,    // the usage text is due, exit status 1
  kParseHelp = 2,     // --help: the usage text, exit status 0
  kParseVersion = 3,  // --version: only the title line, exit status 0
  kParseRefused = 4,  // a long option's value cannot be used: RunRequest::problem says why, exit status 1
};

// What a run asks for beyond the settings of one conversion.
struct RunRequest {
  std::vector<std::string> inputs;  // every model argument in order; "-" is standard input
  unsigned jobs = 1;                // conversions at once; 0 for one per core
  bool quiet = false;
  bool inputTypeGiven = false;      // /i with a number: no type is taken from the file
  std::string problem;              // the message of kParseRefused
};

// The name of standard input and output on the command line.
constexpr const char* kStandardStream = "-";

// Every bare argument is an input. A usage error outranks a refused value,
// that outranks --help, and --help outranks --version. Prints nothing.
int ParseCommandLine(int argc, const char* const* argv, Settings& s, RunRequest& request);
// The command line of one conversion: a second model name is a usage error,
// reported as "Unknown Option".
int ParseCommandLine(int argc, const char* const* argv, Settings& s);
// 0 when complete, 1 when the input file is missing.
int FinishSettings(Settings& s);
// The usage text of a command-line error, as it always was.
void PrintUsage(std::FILE* to = stdout);
// The --help text: UTF-8, the long options and examples.
void PrintHelp();
// Puts the default extension of the input type on the input path, keeping an
// extension that already equals it in any letter case.
void ApplyInputExtension(Settings& s);
void EchoSettings(const Settings& s);

}  // namespace zorvex
