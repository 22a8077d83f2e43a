// Console reporting shared by readers, processing steps and writers. All of
// it goes to standard error.
#pragma once

#include "core/object_entry.h"

namespace zorvex {

// Prints "<percent>%   \r" when the percentage differs from the last one
// shown or is 0. A count of 0 or 1 shows 100.
void ShowProgress(unsigned index, unsigned count);
int ProgressPercent(unsigned index, unsigned count);
// Forgets the last percentage (a new run in the same process).
void ResetProgress();

// Four lines: name (as the reader cleaned it), triangle count, bounds.
void ReportObject(const ObjectEntry& entry);

// "File not found" on standard output, for an input that cannot be read;
// returns the exit status 1.
int ReportFileNotFound();

// Quiet: no progress percentages and no notes; warnings and errors stay.
void SetQuiet(bool quiet);
// With the model itself on standard output, every message goes to standard
// error instead ("File not found" included).
void KeepStandardOutputForData(bool keep);

// printf-style note on standard error that a quiet run leaves out.
void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style message on standard error.
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zorvex
