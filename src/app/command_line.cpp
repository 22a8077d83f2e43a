#include "app/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "app/format_table.h"
#include "core/console.h"
#include "core/paths.h"
#include "formats/text_output.h"

#ifndef ZORVEX_BUILD_TAG
#define ZORVEX_BUILD_TAG "gnu"
#endif

namespace zorvex {

namespace {

// __DATE__ pads a one-digit day with a second blank ("Dec  2 2026").
std::string BuildDate() {
  std::string date = __DATE__;
  size_t twoBlanks = date.find("  ");
  if (twoBlanks != std::string::npos) date.erase(twoBlanks, 1);
  return date;
}

// "%lf" and "%d" take one number from the start of the value text.
bool ScanDouble(const char* text, double& value) { return std::sscanf(text, "%lf", &value) == 1; }

bool ScanUnsigned(const char* text, unsigned& value) {
  int number;
  if (std::sscanf(text, "%d", &number) != 1) return false;
  value = static_cast<unsigned>(number);
  return true;
}

template <typename T>
void Finish(Option<T>& option) {
  if (!option.isSet) {
    option.value = option.defaultValue;
    option.isSet = 1;
  }
}

// A value with no sound result is treated like one that did not parse.
void Finish(Option<double>& option, bool (*sound)(double)) {
  Finish(option);
  if (!sound(option.value)) option.value = option.defaultValue;
}

bool IsFinite(double v) { return std::isfinite(v); }
bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }
bool IsNonZeroFinite(double v) { return std::isfinite(v) && v != 0.0; }

template <typename T>
void SetFlag(Option<T>& option) {
  option.value = 1;
  option.isSet = 1;
}

// The usage text around the type lists, which come from the format tables.
const char* const kUsageOptions[] = {
    "Usage:    xxxx [options]\n",
    "Example:  chess.raw /s70.0 /e30.0\n",
    "Options:  /svalue (value = Smoothing Angle in degree, default 70.0\370)\n",
    "          /evalue (value = Edge Detect Angle in degree, default 1.0\370)\n",
    "          /rvalue (value = radius for wire/blob, default 1.0)\n",
    "          /v(Verbose on)\n",
    "          /u(Unify Mesh on)\n",
    "          /j(write absolute path to udo/inc file)\n",
    "          /xvalue (val = sizingvalue)\n",
    "          /tvalue (val = Swapmode)\n",
    "             val = 0 normal (default)\n",
    "             val = 1 swap X <-> Y\n",
    "             val = 2 swap X <-> Z\n",
    "             val = 3 swap Y <-> Z\n",
};

const char* const kSwapNames[] = {"No swap\n", "Swap X <-> Y\n", "Swap X <-> Z\n", "Swap Y <-> Z\n"};

template <typename Format>
void PrintTypeList(const char* heading, std::span<const Format> formats) {
  std::fputs(heading, stdout);
  for (size_t n = 0; n < formats.size(); ++n) {
    std::string usage(formats[n].usage);
    std::printf("             val = %zu %s\n", n, usage.c_str());
  }
}

// An absolute path ("/home/me/model.raw") would otherwise read as an option
// letter; no option value holds a "/", so a second one marks a file name.
bool IsAbsoluteFileName(const char* arg) { return arg[0] == '/' && std::strchr(arg + 1, '/') != nullptr; }

int TakeFileName(const char* arg, Settings& s) {
  if (s.inputFile.isSet) {
    Error("Unknown Option %s\n", arg);
    return kParseUsage;
  }
  s.inputFile.isSet = 1;
  s.inputFile.path = arg;
  return kParseAccepted;
}

constexpr std::string_view kOutputDirOption = "--output-dir=";

std::string Fixed6(double v) {
  std::string text;
  AppendFixed6(text, v);
  return text;
}

}  // namespace

void PrintBanner() {
  std::fputs("Zorvex Format Version 1.4", stdout);
  std::printf(" %s %s %s ", BuildDate().c_str(), __TIME__, ZORVEX_BUILD_TAG);
  std::fputs("\n", stdout);
}

int ParseCommandLine(int argc, const char* const* argv, Settings& s) {
  if (argc < 2) return kParseUsage;
  bool help = false, version = false, optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (optionsEnded || IsAbsoluteFileName(arg)) {
      if (TakeFileName(arg, s) != kParseAccepted) return kParseUsage;
      continue;
    }
    std::string_view text(arg);
    if (text.starts_with("--")) {
      if (text == "--") {
        optionsEnded = true;
      } else if (text == "--help") {
        help = true;
      } else if (text == "--version") {
        version = true;
      } else if (text.starts_with(kOutputDirOption) && text.size() > kOutputDirOption.size()) {
        s.outputDirectory.isSet = 1;
        s.outputDirectory.path = std::string(text.substr(kOutputDirOption.size()));
      } else {
        return kParseUsage;
      }
      continue;
    }
    if (arg[0] == '/' || arg[0] == '-') {
      char letter = arg[1];
      const char* value = letter ? arg + 2 : arg + 1;
      switch (letter) {
        case 's': s.smoothAngle.isSet = ScanDouble(value, s.smoothAngle.value); break;
        case 'e': s.edgeAngle.isSet = ScanDouble(value, s.edgeAngle.value); break;
        case 'r': s.radius.isSet = ScanDouble(value, s.radius.value); break;
        case 'x': s.sizing.isSet = ScanDouble(value, s.sizing.value); break;
        case 'o': s.outputType.isSet = ScanUnsigned(value, s.outputType.value); break;
        case 'i': s.inputType.isSet = ScanUnsigned(value, s.inputType.value); break;
        case 't': s.swapMode.isSet = ScanUnsigned(value, s.swapMode.value); break;
        case 'v': SetFlag(s.verbose); break;
        case 'u': SetFlag(s.unifyMesh); break;
        case 'j': SetFlag(s.absolutePath); break;
        default: return kParseUsage;
      }
      continue;
    }
    if (TakeFileName(arg, s) != kParseAccepted) return kParseUsage;
  }
  if (help) return kParseHelp;
  if (version) return kParseVersion;
  return kParseAccepted;
}

int FinishSettings(Settings& s) {
  Finish(s.smoothAngle, IsFinite);
  Finish(s.radius, IsPositiveFinite);
  Finish(s.edgeAngle, IsFinite);
  if (!s.inputFile.isSet) return 1;
  Finish(s.verbose);
  Finish(s.outputType);
  if (s.outputType.value >= OutputFormats().size()) s.outputType.value = s.outputType.defaultValue;
  Finish(s.inputType);
  if (s.inputType.value >= InputFormats().size()) s.inputType.value = s.inputType.defaultValue;
  Finish(s.swapMode);
  if (s.swapMode.value > 3) s.swapMode.value = 0;
  Finish(s.absolutePath);
  Finish(s.unifyMesh);
  Finish(s.sizing, IsNonZeroFinite);
  return 0;
}

void PrintUsage() {
  for (const char* line : kUsageOptions) std::fputs(line, stdout);
  PrintTypeList("          /ivalue (val = Inputtype)\n", InputFormats());
  PrintTypeList("          /ovalue (val = Outputtype)\n", OutputFormats());
  std::fputs("          --output-dir=DIR, --help, --version, --\n", stdout);
}

void ApplyInputExtension(Settings& s) {
  PathParts parts = SplitPath(s.inputFile.path);
  const InputFormat& format = InputFormatOf(s);
  std::string extension(format.extension);
  // A case-sensitive file system could never open MODEL.3DS if its extension
  // were rewritten to lower case.
  if (EqualIgnoringCase(parts.extension, extension) ||
      (!format.alsoExtension.empty() && EqualIgnoringCase(parts.extension, format.alsoExtension))) {
    extension = parts.extension;
  }
  s.inputFile.path = JoinPath(parts, extension);
}

void EchoSettings(const Settings& s) {
  std::string input(InputFormatOf(s).echo), output(OutputFormatOf(s).echo);
  Error("%s\n", input.c_str());
  Error("%s\n", output.c_str());
  Error("Smooth Angle %s\n", Fixed6(s.smoothAngle.value).c_str());
  Error("Edge   Angle %s\n", Fixed6(s.edgeAngle.value).c_str());
  Error("Radius       %s\n", Fixed6(s.radius.value).c_str());
  Error("Sizing       %s\n", Fixed6(s.sizing.value).c_str());
  Error("%s", kSwapNames[s.swapMode.value]);
}

}  // namespace zorvex
