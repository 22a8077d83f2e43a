// How a fuzz input chooses its run: the last four bytes pick the output type
// and every option, the bytes before them are the input file. Kept free of
// libFuzzer so the unit tests can check that the settings are the ones asked
// for.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "app/command_line.h"
#include "app/format_table.h"
#include "core/settings.h"

namespace zorvex::fuzz {

inline constexpr size_t kOptionBytes = 4;

// Index 0 of each table means "not given"; the rest are values a user could
// type, sound or not, so the fallbacks are fuzzed as well.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kAngles[8] = {0.0, 70.0, 0.0, 180.0, -30.0, 1e-300, kNaN, kInf};
inline constexpr double kEdgeAngles[8] = {0.0, 1.0, 0.0, 30.0, -5.0, 90.0, kNaN, -kInf};
inline constexpr double kRadii[8] = {0.0, 1.0, 0.25, 5.0, 0.0, -1.0, kNaN, kInf};
inline constexpr double kSizings[8] = {0.0, 1.0, 0.001, 1000.0, 0.0, -2.0, kNaN, kInf};

// The options as the last four bytes of an input hold them:
//   byte 0: output type, modulo the number of types plus two (the two past
//           the end are out of range and fall back to the default);
//   byte 1: bit 0 unify, bit 1 verbose, bit 2 absolute path, bits 3-5 the
//           swap mode (4..7 are out of range), bit 6 --up given, bit 7 its
//           axis (0 y, 1 z);
//   byte 2: bits 0-2 the smoothing angle, bits 4-6 the edge angle;
//   byte 3: bits 0-2 the radius, bits 4-6 the sizing factor.
struct OptionBytes {
  uint8_t b[kOptionBytes] = {};
};

// Splits an input into its file bytes and its option bytes; a short input
// is all file and has every option byte 0.
inline OptionBytes SplitInput(const uint8_t* data, size_t size, size_t& fileSize) {
  OptionBytes options;
  if (size < kOptionBytes) {
    fileSize = size;
    return options;
  }
  fileSize = size - kOptionBytes;
  for (size_t i = 0; i < kOptionBytes; ++i) options.b[i] = data[fileSize + i];
  return options;
}

template <typename T>
void Give(Option<T>& option, T value) {
  option.value = value;
  option.isSet = 1;
}

inline void GiveIndexed(Option<double>& option, const double (&table)[8], unsigned index) {
  if (index % 8 != 0) Give(option, table[index % 8]);
}

// The settings a command line with these options would give for the input
// file at path, completed as the command line completes them.
inline Settings DecodeSettings(const OptionBytes& o, unsigned inputType, const std::string& path) {
  Settings s;
  InitSettings(s);
  Give(s.inputType, inputType);
  s.inputFile.isSet = 1;
  s.inputFile.path = path;
  Give(s.outputType, static_cast<unsigned>(o.b[0] % (OutputFormats().size() + 2)));
  if (o.b[1] & 1) Give(s.unifyMesh, 1);
  if (o.b[1] & 2) Give(s.verbose, 1);
  if (o.b[1] & 4) Give(s.absolutePath, 1);
  Give(s.swapMode, static_cast<unsigned>((o.b[1] >> 3) & 7));
  if (o.b[1] & 0x40) Give(s.upAxis, (o.b[1] & 0x80) ? UpAxis::kZ : UpAxis::kY);
  GiveIndexed(s.smoothAngle, kAngles, o.b[2] & 7);
  GiveIndexed(s.edgeAngle, kEdgeAngles, (o.b[2] >> 4) & 7);
  GiveIndexed(s.radius, kRadii, o.b[3] & 7);
  GiveIndexed(s.sizing, kSizings, (o.b[3] >> 4) & 7);
  FinishSettings(s);
  return s;
}

}  // namespace zorvex::fuzz
