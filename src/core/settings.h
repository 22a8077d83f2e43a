// The run's settings record: every option with its default and whether it
// was given. Filled by the command line (app/) or directly by tests and
// fuzzers; read by every stage.
#pragma once

#include <string>

#include "core/up_axis.h"

namespace zorvex {

template <typename T>
struct Option {
  int isSet = 0;
  T value{};
  T defaultValue{};
};

enum InputType : unsigned { kInputRaw = 0, kInput3ds = 1, kInputImagine = 2, kInputWavefront = 3, kInputStl = 4, kInputGltf = 5,
                          kInputPly = 6 };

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
  kOutputWavefront = 13,
  kOutputStl = 14,
  kOutputGlb = 15,
  kOutputPovMesh2 = 16,
  kOutputPly = 17,
};

struct InputFile {
  int isSet = 0;
  std::string path;
};

// Where the output files go instead of beside the input.
struct OutputDirectory {
  int isSet = 0;
  std::string path;
};

// The output named in full: its folder and base name, each file of the output
// type with its own extension.
struct OutputName {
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
  OutputDirectory outputDirectory;
  OutputName outputName;
  // Whether /s was on the command line: smoothAngle.isSet is 1 for every run
  // once the default is in, and a model's smoothing groups give way only to
  // an angle the user asked for.
  bool smoothAngleGiven = false;
  // --up: the input's up axis as the user states it, over its format's.
  Option<UpAxis> upAxis;
  // The turn every point and node takes at intake; worked out by the
  // conversion from the formats' conventions and upAxis.
  UpTurn upTurn = UpTurn::kNone;
};

// Every option unset, with its default ready.
void InitSettings(Settings& s);

}  // namespace zorvex
