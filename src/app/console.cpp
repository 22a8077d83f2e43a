/*
 * Writes progress, object reports, messages and fixed-notation numbers to standard error. The only
 * shared state is the last percentage shown, which ShowProgress compares against and ResetProgress
 * clears before a new conversion.
 */
#include "app/console.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace zorvex {

namespace {
int lastPercent = 0;
}  // namespace

int ProgressPercent(unsigned index, unsigned count) {
  if (count <= 1) return 100;
  // Spreads indices 0..count-1 over 0..100 and truncates: index 1 of 4 gives 1/3*100 = 33, and the
  // last index gives 100.
  return static_cast<int>(static_cast<double>(index) / static_cast<double>(count - 1) * 100.0);
}

void ShowProgress(unsigned index, unsigned count) {
  int percent = ProgressPercent(index, count);
  // 0 is printed even though it equals the starting value, so a run's first call shows it; the
  // carriage return lets the next percentage overwrite this one.
  if (percent != lastPercent || percent == 0) std::fprintf(stderr, "%d%c   \r", percent, '%');
  lastPercent = percent;
}

void ResetProgress() { lastPercent = 0; }

std::string& SanitizeName(std::string& name) {
  size_t lineFeed = name.find('\n');
  if (lineFeed != std::string::npos) name.resize(lineFeed);
  for (char& c : name) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!keep) c = '_';
  }
  return name;
}

const std::string& SanitizedName(ObjectEntry& entry) {
  if (!entry.name) entry.name.emplace();
  return SanitizeName(*entry.name);
}

void ReportObject(ObjectEntry& entry) {
  const std::string& name = SanitizedName(entry);
  std::fprintf(stderr, "Object    : %s\n", name.c_str());
  std::fprintf(stderr, "Triangles : %ld\n", static_cast<long>(entry.triangleCount));
  std::fprintf(stderr, "Min : <%s,%s,%s>\n", Fixed6(entry.boundsMin.x).c_str(), Fixed6(entry.boundsMin.y).c_str(),
               Fixed6(entry.boundsMin.z).c_str());
  std::fprintf(stderr, "Max : <%s,%s,%s>\n", Fixed6(entry.boundsMax.x).c_str(), Fixed6(entry.boundsMax.y).c_str(),
               Fixed6(entry.boundsMax.z).c_str());
}

void Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

std::string Fixed6(double v) {
  // Fixed notation of a double needs at most 309 integer digits.
  char buffer[400];
  // Fixed notation with six decimals and no terminator, so the string ends at the returned
  // pointer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

}  // namespace zorvex
