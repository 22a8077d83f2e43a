// The run's options: defaults, command line, completion and the echo.
#pragma once

#include <string>

namespace zorvex {

template <typename T>
struct Option {
  int isSet = 0;
  T value{};
  T defaultValue{};
};

enum InputType : unsigned { kInputRaw = 0, kInput3ds = 1, kInputImagine = 2 };

enum OutputType : unsigned {
  kOutputRaw = 0,
  kOutputSmoothRaw = 1,
  kOutputPov = 2,
  kOutputPolyray = 3,
  kOutputAsc = 4,
  kOutputObt = 5,
  kOutputRpl = 6,
  kOutput3ds = 7,
  kOutputPovWire = 8,
  kOutputPovBlob = 9,
  kOutputImagine = 10,
  kOutputRwx = 11,
  kOutputWrl = 12,
};

struct InputFile {
  int isSet = 0;
  std::string path;
};

struct Settings {
  Option<int> verbose;
  Option<unsigned> outputType;
  Option<unsigned> inputType;
  Option<double> smoothAngle;
  Option<double> radius;
  Option<double> edgeAngle;
  InputFile inputFile;
  Option<unsigned> swapMode;
  Option<int> absolutePath;
  Option<int> unifyMesh;
  Option<double> sizing;
};

void PrintBanner();
void InitSettings(Settings& s);
// 0 when every argument was accepted, 1 when the usage text is due.
int ParseCommandLine(int argc, const char* const* argv, Settings& s);
// 0 when complete, 1 when the input file is missing.
int FinishSettings(Settings& s);
void PrintUsage();
// Puts the default extension of the input type on the input path, keeping an
// extension that already equals it in any letter case.
void ApplyInputExtension(Settings& s);
void EchoSettings(const Settings& s);

}  // namespace zorvex
