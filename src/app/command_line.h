// The command line: title line, options into the settings record, the
// completion of what was not given, the usage text and the verbose echo.
#pragma once

#include "core/settings.h"

namespace zorvex {

void PrintBanner();

enum ParseResult : int {
  kParseAccepted = 0,
  kParseUsage = 1,    // the usage text is due, exit status 1
  kParseHelp = 2,     // --help: the usage text, exit status 0
  kParseVersion = 3,  // --version: only the title line, exit status 0
};
// A usage error outranks --help, and --help outranks --version.
int ParseCommandLine(int argc, const char* const* argv, Settings& s);
// 0 when complete, 1 when the input file is missing.
int FinishSettings(Settings& s);
void PrintUsage();
// Puts the default extension of the input type on the input path, keeping an
// extension that already equals it in any letter case.
void ApplyInputExtension(Settings& s);
void EchoSettings(const Settings& s);

}  // namespace zorvex
