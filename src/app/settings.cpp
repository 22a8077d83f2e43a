/*
 * Keeps the run's options: defaults, parsing of slash or dash letters with the value attached,
 * completion and the verbose echo. The order of use is InitSettings, ParseCommandLine,
 * FinishSettings, then ApplyInputExtension and EchoSettings. The last two index fixed tables by
 * the type and swap values, which stay inside those tables only after FinishSettings has forced
 * them into range. Each option carries an isSet flag so Finish can tell a given value from one
 * still to be defaulted.
 */
#include "app/settings.h"

#include <cstdio>
#include <string>

#include "app/console.h"
#include "app/output_files.h"

#ifndef ZORVEX_BUILD_TAG
#define ZORVEX_BUILD_TAG "gnu"
#endif

namespace zorvex {

namespace {

// __DATE__ pads a one-digit day with a second blank ("Dec  2 2026").
std::string BuildDate() {
  std::string date = __DATE__;
  size_t twoBlanks = date.find("  ");
  // Only the first double blank is removed, which is enough because the macro's padding gives at
  // most one.
  if (twoBlanks != std::string::npos) date.erase(twoBlanks, 1);
  return date;
}

// "%lf" and "%d" take one number from the start of the value text.
bool ScanDouble(const char* text, double& value) { return std::sscanf(text, "%lf", &value) == 1; }

bool ScanUnsigned(const char* text, unsigned& value) {
  int number;
  // %d reads a signed number, so "-1" becomes a very large unsigned value, which FinishSettings
  // later replaces as out of range.
  if (std::sscanf(text, "%d", &number) != 1) return false;
  value = static_cast<unsigned>(number);
  return true;
}

template <typename T>
void Finish(Option<T>& option) {
  // Only an option the command line did not set takes its default, and it is then marked set, so a
  // second call changes nothing.
  if (!option.isSet) {
    option.value = option.defaultValue;
    option.isSet = 1;
  }
}

template <typename T>
void SetFlag(Option<T>& option) {
  // Flags take no value text: "/vxyz" turns verbose on just as "/v" does.
  option.value = 1;
  option.isSet = 1;
}

const char* const kUsage[] = {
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
    "          /ivalue (val = Inputtype)\n",
    "             val = 0 RAW(default)\n",
    "             val = 1 3DS <3D Studio>\n",
    "             val = 2 OBJ <Imagine Object>\n",
    "          /ovalue (val = Outputtype)\n",
    "             val = 0 RAW\n",
    "             val = 1 Smoothed RAW\n",
    "             val = 2 UDO + POV/INC <Moray/Povray>(default)\n",
    "             val = 3 UDO + POLY/INC <Moray/Polyray>\n",
    "             val = 4 ASC <3DStudio>\n",
    "             val = 5 OBT <HighLight>\n",
    "             val = 6 RPL <Real3D Macro>\n",
    "             val = 7 3DS <3D Studio Binary>\n",
    "             val = 8 UDO + POV/INC <Moray/Povray>(Wire)\n",
    "             val = 9 UDO + POV/INC <Moray/Povray>(Blob Wire)\n",
    "             val = 10 OBJ <Imagine Object>\n",
    "             val = 11 RWX <RenderWare Object>\n",
    "             val = 12 WRL <VRML Object>\n",
};

// Indexed by inputType.value, so its order must match InputType; the output and swap tables below
// are indexed the same way by their own values.
const char* const kInputNames[] = {"RAW Input\n", "3DS Input\n", "OBJ (Imagine) Input\n"};

const char* const kOutputNames[] = {
    "RAW Output\n", "Smoothed RAW Output\n", "POV/UDO Output\n",         "POLY/UDO Output\n",
    "ASC Output\n", "OBT Output\n",          "RPL Output\n",             "3DS Output\n",
    "POV/UDO (Wire) Output\n",               "POV/UDO (Blob) Output\n",  "OBJ (Imagine) Output\n",
    "RWX Output\n", "WRL Output\n",
};

const char* const kSwapNames[] = {"No swap\n", "Swap X <-> Y\n", "Swap X <-> Z\n", "Swap Y <-> Z\n"};

// Default extensions in InputType order, used by ApplyInputExtension.
const char* const kInputExtensions[] = {"raw", "3ds", "obj"};

// Folds ASCII letters only; every other byte must match exactly.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The build tag is ZORVEX_BUILD_TAG when the build defines it, otherwise the fallback above.
void PrintBanner() {
  std::fputs("Zorvex Format Version 1.4", stdout);
  std::printf(" %s %s %s ", BuildDate().c_str(), __TIME__, ZORVEX_BUILD_TAG);
  std::fputs("\n", stdout);
}

void InitSettings(Settings& s) {
  // Every option returns to unset with zero values before the defaults are filled in, so nothing
  // from an earlier use of the same object remains.
  s = Settings{};
  s.verbose.defaultValue = 0;
  s.outputType.defaultValue = kOutputPov;
  s.inputType.defaultValue = kInputRaw;
  s.smoothAngle.defaultValue = 70.0;
  s.radius.defaultValue = 1.0;
  s.edgeAngle.defaultValue = 1.0;
  s.swapMode.defaultValue = 0;
  s.absolutePath.defaultValue = 0;
  s.unifyMesh.defaultValue = 0;
  s.sizing.defaultValue = 1.0;
}

int ParseCommandLine(int argc, const char* const* argv, Settings& s) {
  // With no argument at all the usage text is due.
  if (argc < 2) return 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '/' || arg[0] == '-') {
      char letter = arg[1];
      // A lone "/" or "-" has no letter, reaches the default case and asks for the usage text.
      const char* value = letter ? arg + 2 : arg + 1;
      switch (letter) {
        // A value that does not begin with a number leaves isSet 0, so FinishSettings falls back
        // to the default: "/s45" gives 45, "/sabc" gives 70.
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
        default: return 1;
      }
      continue;
    }
    // The first bare argument is the input file; a second one is rejected.
    if (s.inputFile.isSet) {
      Error("Unknown Option %s\n", arg);
      return 1;
    }
    s.inputFile.isSet = 1;
    s.inputFile.path = arg;
  }
  return 0;
}

int FinishSettings(Settings& s) {
  // These three are completed even when the input file is missing and 1 is returned.
  Finish(s.smoothAngle);
  Finish(s.radius);
  Finish(s.edgeAngle);
  if (!s.inputFile.isSet) return 1;
  Finish(s.verbose);
  Finish(s.outputType);
  // An output type above 12 becomes the default 2, while bad input and swap values become 0; with
  // "/o-1" the stored value exceeds 12, so the output is POV/UDO.
  if (s.outputType.value > 12) s.outputType.value = s.outputType.defaultValue;
  Finish(s.inputType);
  if (s.inputType.value > 2) s.inputType.value = 0;
  Finish(s.swapMode);
  if (s.swapMode.value > 3) s.swapMode.value = 0;
  Finish(s.absolutePath);
  Finish(s.unifyMesh);
  Finish(s.sizing);
  return 0;
}

void PrintUsage() {
  for (const char* line : kUsage) std::fputs(line, stdout);
}

void ApplyInputExtension(Settings& s) {
  PathParts parts = SplitPath(s.inputFile.path);
  // The input type must already be finished, since its value indexes the three-entry table.
  std::string extension = kInputExtensions[s.inputType.value];
  // A case-sensitive file system could never open MODEL.3DS if its extension
  // were rewritten to lower case.
  if (EqualIgnoringCase(parts.extension, extension)) extension = parts.extension;
  s.inputFile.path = JoinPath(parts, extension);
}

void EchoSettings(const Settings& s) {
  // Each table entry ends in its own line feed, so the "%s" adds none.
  Error("%s", kInputNames[s.inputType.value]);
  Error("%s", kOutputNames[s.outputType.value]);
  Error("Smooth Angle %s\n", Fixed6(s.smoothAngle.value).c_str());
  Error("Edge   Angle %s\n", Fixed6(s.edgeAngle.value).c_str());
  Error("Radius       %s\n", Fixed6(s.radius.value).c_str());
  Error("Sizing       %s\n", Fixed6(s.sizing.value).c_str());
  Error("%s", kSwapNames[s.swapMode.value]);
}

}  // namespace zorvex
