/*
 * Writes the run's console messages to standard error: progress percentages, reports on each
 * object, notes and errors. Three flags here shape the output. SetQuiet silences progress and
 * notes. KeepStandardOutputForData moves "File not found" from standard output to standard error.
 * lastPercent holds the last percentage shown, so ShowProgress prints only on a change, and
 * ResetProgress clears it between runs.
 */
#include "core/console.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace zorvex {

namespace {

int lastPercent = 0;
bool quietRun = false;
bool standardOutputForData = false;

// "%lf": fixed notation with six decimals.
std::string Fixed6(double v) {
  // Fixed notation of a double needs at most 309 integer digits.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

void PrintCorner(const char* label, const Vec3& p) {
  std::fprintf(stderr, "%s : <%s,%s,%s>\n", label, Fixed6(p.x).c_str(), Fixed6(p.y).c_str(), Fixed6(p.z).c_str());
}

}  // namespace

int ProgressPercent(unsigned index, unsigned count) {
  if (count <= 1) return 100;
  // Truncates toward zero: index 2 of count 5 gives 2 / 4 * 100 = 50, and the last index, count -
  // 1, gives 100.
  return static_cast<int>(static_cast<double>(index) / static_cast<double>(count - 1) * 100.0);
}

void ShowProgress(unsigned index, unsigned count) {
  if (quietRun) return;
  int percent = ProgressPercent(index, count);
  // At 0 it prints on every call, so a new run's first percentage appears even though lastPercent
  // is still 0.
  if (percent != lastPercent || percent == 0) std::fprintf(stderr, "%d%c   \r", percent, '%');
  lastPercent = percent;
}

void ResetProgress() { lastPercent = 0; }

void ReportObject(const ObjectEntry& entry) {
  std::fprintf(stderr, "Object    : %s\n", entry.name ? entry.name->c_str() : "");
  std::fprintf(stderr, "Triangles : %ld\n", static_cast<long>(entry.triangleCount));
  PrintCorner("Min", entry.boundsMin);
  PrintCorner("Max", entry.boundsMax);
}

int ReportFileNotFound() {
  std::fputs("File not found\n", standardOutputForData ? stderr : stdout);
  return 1;
}

void SetQuiet(bool quiet) { quietRun = quiet; }

void KeepStandardOutputForData(bool keep) { standardOutputForData = keep; }

void Note(const char* format, ...) {
  if (quietRun) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace zorvex
