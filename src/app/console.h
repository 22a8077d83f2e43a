// Console reporting shared by readers, processing steps and writers. All of
// it goes to standard error.
#pragma once

#include <string>

#include "app/object_entry.h"

namespace zorvex {

// Prints "<percent>%   \r" when the percentage differs from the last one
// shown or is 0. A count of 0 or 1 shows 100.
void ShowProgress(unsigned index, unsigned count);
int ProgressPercent(unsigned index, unsigned count);
// Forgets the last percentage (a new run in the same process).
void ResetProgress();

// Four lines: name (cleaned in place), triangle count, bounds.
void ReportObject(ObjectEntry& entry);

// Cuts at the first line feed and turns every byte that is not an ASCII
// letter or digit into "_". In place; idempotent.
std::string& SanitizeName(std::string& name);
// The entry's name cleaned in place ("" when it has none).
const std::string& SanitizedName(ObjectEntry& entry);

// printf-style message on standard error.
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "%lf": fixed notation with six decimals.
std::string Fixed6(double v);

}  // namespace zorvex
