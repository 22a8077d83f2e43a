/*
 * Reads the argument list into a Settings record and, for a run, a RunRequest, then fills every
 * option left unset with its default and keeps type numbers and the swap mode in range. It also
 * prints the title line, the two help texts and the verbose echo of the settings. Parse walks the
 * arguments once, sending file names, long options beginning with "--" and one-letter options
 * beginning with "/" or "-" each their own way. The two ParseCommandLine overloads differ only in
 * whether a RunRequest is there to receive model names, the job count and quiet. EchoSettings
 * relies on FinishSettings having run first.
 */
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
// The build may define its own tag; when it does not, this one ends the title line.
#define ZORVEX_BUILD_TAG "gnu"
#endif

namespace zorvex {

namespace {

// __DATE__ pads a one-digit day with a second blank ("Dec  2 2026").
std::string BuildDate() {
  std::string date = __DATE__;
  // Only the first of the two blanks goes, so a one-digit day follows a single blank like a
  // two-digit one; a date with no double blank is returned unchanged.
  size_t twoBlanks = date.find("  ");
  if (twoBlanks != std::string::npos) date.erase(twoBlanks, 1);
  return date;
}

// "%lf" and "%d" take one number from the start of the value text.
bool ScanDouble(const char* text, double& value) { return std::sscanf(text, "%lf", &value) == 1; }

// Scans a signed number and converts it, so "/o-1" parses and becomes a very large unsigned value;
// FinishSettings then sets the input and output types back to their defaults and the swap mode to
// 0, as for any number past their ranges.
bool ScanUnsigned(const char* text, unsigned& value) {
  int number;
  if (std::sscanf(text, "%d", &number) != 1) return false;
  value = static_cast<unsigned>(number);
  return true;
}

// Fills an option the command line left unset with its default and marks it set, so afterwards
// isSet no longer tells whether the user gave it; FinishSettings records smoothAngleGiven first
// for that reason.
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
  // Runs after the default is in place, so an unparsed and an unsound value both end at the
  // default: "/r-2" scans -2, IsPositiveFinite refuses it and the radius becomes its default.
  if (!sound(option.value)) option.value = option.defaultValue;
}

// The soundness tests FinishSettings pairs with options: angles need only be finite, the radius
// finite and above zero, the sizing finite and not zero; "%lf" accepts "nan" and "inf", which
// these turn back to defaults.
bool IsFinite(double v) { return std::isfinite(v); }
bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }
bool IsNonZeroFinite(double v) { return std::isfinite(v) && v != 0.0; }

// Flags take no value and the text after the letter is never read, so "/vxyz" turns verbose on
// just as "/v" does.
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

// Indexed by the swap mode in the order of the /t values in the usage text, so EchoSettings
// depends on FinishSettings having cut the mode to 0..3.
const char* const kSwapNames[] = {"No swap\n", "Swap X <-> Y\n", "Swap X <-> Z\n", "Swap Y <-> Z\n"};

// Lists each format's table position as the number /i or /o takes, with its usage text copied into
// a std::string so c_str gives printf a terminated string.
template <typename Format>
void PrintTypeList(std::FILE* to, const char* heading, std::span<const Format> formats) {
  std::fputs(heading, to);
  for (size_t n = 0; n < formats.size(); ++n) {
    std::string usage(formats[n].usage);
    std::fprintf(to, "             val = %zu %s\n", n, usage.c_str());
  }
}

// --help is read in today's terminals: UTF-8, the real name, every option on
// one line. The type lists follow the format table as the usage text does.
const char kHelpHead[] =
    "Usage: zorvex [options] model[.ext]...\n"
    "       zorvex [options] - --output=FILE|-    (the model from standard input)\n"
    "Converts each model into the output type, beside the model or as the options say.\n"
    "\n"
    "  /svalue   smoothing angle of the normals in degrees (default 70.0°)\n"
    "  /evalue   edge-detect angle of the feature edges in degrees (default 1.0°)\n"
    "  /rvalue   radius of the wire and blob frames (default 1.0)\n"
    "  /xvalue   sizing factor of every point (default 1.0)\n"
    "  /tvalue   RAW axis swap: 0 none, 1 X↔Y, 2 X↔Z, 3 Y↔Z (default 0)\n"
    "  /ivalue   input type (below); without it a .3ds, .stl or .obj file is read as its extension says\n"
    "  /ovalue   output type (below, default 2)\n"
    "  /v        verbose: settings, progress and object reports on standard error\n"
    "  /u        unify the triangle winding of each object\n"
    "  /j        the UDO file names its include file by an absolute path\n"
    "  --output-dir=DIR  write the output files into DIR\n"
    "  --output=FILE     the output of the one model: FILE's folder and base name, the type's extensions\n"
    "  --output=-        write a one-file output type to standard output\n"
    "  --jobs=N          convert up to N models at once (0: one per core; default 1)\n"
    "  --quiet           no title line, progress or \"Working on\" lines\n"
    "  --up=y, --up=z    the model's up axis, over its format's\n"
    "  --help            this text\n"
    "  --version         the title line\n"
    "  --                every later argument is a model\n";

const char kHelpTail[] =
    "\n"
    "Examples:\n"
    "  zorvex chess.raw /s60 /e30                 chess.inc and chess.udo for POV-Ray and Moray\n"
    "  zorvex --jobs=0 --output-dir=out /o15 models/*.3ds models/*.stl    every model to glTF, into out/\n";

// An absolute path ("/home/me/model.raw") would otherwise read as an option
// letter; no option value holds a "/", so a second one marks a file name.
bool IsAbsoluteFileName(const char* arg) { return arg[0] == '/' && std::strchr(arg + 1, '/') != nullptr; }

// The command line of one conversion takes one model name; a run takes any
// number of them.
int TakeFileName(const char* arg, Settings& s, RunRequest* request) {
  // In a run every model name is kept in order and only the first also becomes inputFile, which
  // FinishSettings checks for presence; later names return at once and leave inputFile alone.
  if (request) {
    request->inputs.emplace_back(arg);
    if (s.inputFile.isSet) return kParseAccepted;
  } else if (s.inputFile.isSet) {
    // Without a request, a second name is reported here before the usage result is returned.
    Error("Unknown Option %s\n", arg);
    return kParseUsage;
  }
  s.inputFile.isSet = 1;
  s.inputFile.path = arg;
  return kParseAccepted;
}

// A count of jobs is decimal digits and nothing else: "-1", "2x" and "" are
// mistakes to be told, not values to fall back from.
bool ParseJobs(std::string_view text, unsigned& jobs) {
  // An empty text or one longer than nine digits is refused, so the largest value, 999999999, fits
  // a 32-bit unsigned; "007" is accepted as 7.
  if (text.empty() || text.size() > 9) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Accumulates left to right: "12" gives 0*10+1 = 1, then 1*10+2 = 12.
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  jobs = value;
  return true;
}

// Long options that carry a value; each prefix's size is where its value begins.
constexpr std::string_view kOutputDirOption = "--output-dir=";
constexpr std::string_view kOutputOption = "--output=";
constexpr std::string_view kJobsOption = "--jobs=";

// Collects AppendFixed6's text for one value into a fresh string for the printf-style echo.
std::string Fixed6(double v) {
  std::string text;
  AppendFixed6(text, v);
  return text;
}

}  // namespace

// The fixed name and version, then the build date without its double blank, the build time and the
// build tag, each followed by a blank, then the line end.
void PrintBanner(std::FILE* to) {
  std::fputs("Zorvex Format Version 1.4", to);
  std::fprintf(to, " %s %s %s ", BuildDate().c_str(), __TIME__, ZORVEX_BUILD_TAG);
  std::fputs("\n", to);
}

namespace {

// With fewer than two entries there is no argument and the usage text is due. Usage errors return
// at once, while a bad --jobs value is only remembered, the first kept, so a later usage error
// still wins; --help and --version are likewise noted and decided after the loop.
int Parse(int argc, const char* const* argv, Settings& s, RunRequest* request) {
  if (argc < 2) return kParseUsage;
  bool help = false, version = false, optionsEnded = false;
  std::string problem;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    std::string_view text(arg);
    // File names are tested first: anything after "--", an absolute path with a second slash, and
    // "-" for standard input, which the one-letter branch would otherwise take.
    if (optionsEnded || IsAbsoluteFileName(arg) || text == kStandardStream) {
      if (TakeFileName(arg, s, request) != kParseAccepted) return kParseUsage;
      continue;
    }
    if (text.starts_with("--")) {
      if (text == "--") {
        optionsEnded = true;
      } else if (text == "--help") {
        help = true;
      } else if (text == "--version") {
        version = true;
      } else if (text == "--quiet") {
        // Without a request --quiet and the job count have nowhere to go and are dropped, though a
        // bad --jobs value still makes the parse refused.
        if (request) request->quiet = true;
      } else if (text == "--up=y" || text == "--up=z") {
        s.upAxis.isSet = 1;
        s.upAxis.value = text.back() == 'z' ? UpAxis::kZ : UpAxis::kY;
      } else if (text.starts_with(kOutputDirOption) && text.size() > kOutputDirOption.size()) {
        s.outputDirectory.isSet = 1;
        s.outputDirectory.path = std::string(text.substr(kOutputDirOption.size()));
      } else if (text.starts_with(kOutputOption) && text.size() > kOutputOption.size()) {
        s.outputName.isSet = 1;
        s.outputName.path = std::string(text.substr(kOutputOption.size()));
      } else if (text.starts_with(kJobsOption)) {
        unsigned jobs = 1;
        if (!ParseJobs(text.substr(kJobsOption.size()), jobs)) {
          if (problem.empty()) problem = std::string(text) + ": the number of jobs is a whole number, 0 for one per core";
        } else if (request) {
          request->jobs = jobs;
        }
      } else {
        return kParseUsage;
      }
      continue;
    }
    // A one-letter option starts with "/" or "-" and its value is the rest of the argument with no
    // separator, as in "/s70.0"; a bare "/" has no letter, reaches default and is a usage error.
    if (arg[0] == '/' || arg[0] == '-') {
      char letter = arg[1];
      const char* value = letter ? arg + 2 : arg + 1;
      switch (letter) {
        // isSet takes the scan's result, so text that fails to scan leaves the option unset for
        // FinishSettings to default, and only the number at the start counts: "/s70abc" gives 70.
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
    // Any other argument, one starting with neither "/" nor "-", is a model name.
    if (TakeFileName(arg, s, request) != kParseAccepted) return kParseUsage;
  }
  // Recorded from isSet before FinishSettings fills the input type, after which it is always set.
  if (request) request->inputTypeGiven = s.inputType.isSet != 0;
  if (!problem.empty()) {
    if (request) request->problem = problem;
    return kParseRefused;
  }
  if (help) return kParseHelp;
  if (version) return kParseVersion;
  return kParseAccepted;
}

}  // namespace

int ParseCommandLine(int argc, const char* const* argv, Settings& s, RunRequest& request) {
  return Parse(argc, argv, s, &request);
}

// A null request selects the rules of one conversion: a second model name is an error, and --quiet
// and the job count are dropped.
int ParseCommandLine(int argc, const char* const* argv, Settings& s) { return Parse(argc, argv, s, nullptr); }

// The angles and the radius are completed even when no input file was named, the rest only when
// one was; on 1 the driver prints the usage text.
int FinishSettings(Settings& s) {
  // Taken before Finish, which marks every option set.
  s.smoothAngleGiven = s.smoothAngle.isSet != 0;
  Finish(s.smoothAngle, IsFinite);
  Finish(s.radius, IsPositiveFinite);
  Finish(s.edgeAngle, IsFinite);
  if (!s.inputFile.isSet) return 1;
  Finish(s.verbose);
  Finish(s.outputType);
  // A type number past its table's end falls back to the default: with 18 output types, /o17 is
  // the last accepted and /o18 gives the default.
  if (s.outputType.value >= OutputFormats().size()) s.outputType.value = s.outputType.defaultValue;
  Finish(s.inputType);
  if (s.inputType.value >= InputFormats().size()) s.inputType.value = s.inputType.defaultValue;
  Finish(s.swapMode);
  // An out-of-range swap mode becomes 0, no swap, rather than the option's stored default.
  if (s.swapMode.value > 3) s.swapMode.value = 0;
  Finish(s.absolutePath);
  Finish(s.unifyMesh);
  Finish(s.sizing, IsNonZeroFinite);
  return 0;
}

// The usage text lines, then the two type lists built from the tables, then one line naming the
// long options.
void PrintUsage(std::FILE* to) {
  for (const char* line : kUsageOptions) std::fputs(line, to);
  PrintTypeList(to, "          /ivalue (val = Inputtype)\n", InputFormats());
  PrintTypeList(to, "          /ovalue (val = Outputtype)\n", OutputFormats());
  std::fputs("          --output-dir=DIR, --help, --version, --\n", to);
}

// Always on standard output; each type number is right-aligned in two columns before its usage
// text.
void PrintHelp() {
  std::fputs(kHelpHead, stdout);
  std::fputs("\nInput types (/i):\n", stdout);
  for (size_t n = 0; n < InputFormats().size(); ++n) {
    std::string usage(InputFormats()[n].usage);
    std::printf("  %2zu  %s\n", n, usage.c_str());
  }
  std::fputs("Output types (/o):\n", stdout);
  for (size_t n = 0; n < OutputFormats().size(); ++n) {
    std::string usage(OutputFormats()[n].usage);
    std::printf("  %2zu  %s\n", n, usage.c_str());
  }
  std::fputs(kHelpTail, stdout);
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
  // Otherwise the type's own extension goes to JoinPath; "MODEL.3DS" read as 3DS keeps "3DS", and
  // "scene.glb" read as glTF keeps "glb" through the second extension.
  s.inputFile.path = JoinPath(parts, extension);
}

// Writes to standard error the input and output format lines, the four numbers in six-decimal
// fixed notation and the swap mode's name.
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
