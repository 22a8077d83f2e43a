// RAW text input: one triangle of nine numbers per line, objects begun by
// name lines. Read in two passes: the scan fills the object table, the second
// pass hands each object's triangle lines to the intake.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/object_entry.h"
#include "app/settings.h"
#include "mesh/vec3.h"

namespace zorvex {

enum RawLineKind { EndOfFile = 0, BlankLine = 1, CommentLine = 2, NameLine = 3, TriangleLine = 4, BadNumberLine = 5 };

// Lines of a RAW file as text mode reads them: carriage returns dropped, the
// byte 0x1A ends the file, a NUL byte ends the text of its line.
class RawInput {
 public:
  RawInput() = default;
  ~RawInput() { Close(); }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

  bool Open(const std::string& path);
  void Close();
  // Classifies the next line. A name keeps at most 255 characters (its line
  // feed included when it fits); triangle points are swapped, not scaled.
  RawLineKind ReadRawLine(std::string& name, CornerTriple& points, const Settings& settings);

 private:
  bool ReadLine();

  std::FILE* file_ = nullptr;
  std::vector<char> block_;
  size_t blockPos_ = 0;
  size_t blockLen_ = 0;
  bool ended_ = false;
  std::string line_;
};

// Classification of one line of text (no carriage returns, no NUL).
RawLineKind ClassifyRawLine(const std::string& text, std::string& name, CornerTriple& points, unsigned swapMode);

// "%lf %lf %lf %lf %lf %lf %lf %lf %lf" over text: the count of numbers read.
int ScanNineNumbers(const char* text, double numbers[9]);

// The scan pass: entry 0 for the whole file, entries 1.. for the objects.
// False when the file cannot be opened.
bool ScanRawFile(const Settings& settings, ObjectTable& table);

}  // namespace zorvex
