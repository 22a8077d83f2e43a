// RAW text input: one triangle of nine numbers per line, objects begun by
// name lines. Read in two passes: the scan fills the object table, the second
// pass hands each object's triangle lines to the intake and the object to the
// sink.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/object_entry.h"
#include "core/object_sink.h"
#include "core/settings.h"
#include "core/vec3.h"
#include "formats/byte_reader.h"
#include "mesh/appearance.h"
#include "process/intake.h"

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
  // True once a read failed (an I/O error, not the end of the file).
  bool ReadFailed() const { return readFailed_; }
  // Classifies the next line. A name keeps at most 255 characters (its line
  // feed included when it fits); triangle points are swapped, not scaled.
  // With colour, a coloured triangle line (twelve numbers) sets it and any
  // other line clears it.
  RawLineKind ReadRawLine(std::string& name, CornerTriple& points, const Settings& settings,
                          std::optional<Colour>* colour = nullptr);
  // The same kind, but a line of nine plain decimals is a TriangleLine
  // without its points being converted (points is then left as it was).
  RawLineKind ReadRawLineKind(std::string& name, CornerTriple& points, const Settings& settings);

 private:
  bool ReadLine();

  std::FILE* file_ = nullptr;
  std::vector<char> block_;
  size_t blockPos_ = 0;
  size_t blockLen_ = 0;
  bool ended_ = false;
  bool readFailed_ = false;
  std::string line_;
};

// Classification of one line of text (no carriage returns, no NUL).
// A line of exactly twelve numbers whose first three lie between 0 and 1 is
// a colour and the triangle of the last nine; any other line of nine or
// more numbers is the triangle of the first nine.
RawLineKind ClassifyRawLine(const std::string& text, std::string& name, CornerTriple& points, unsigned swapMode,
                            std::optional<Colour>* colour = nullptr);

// "%lf %lf %lf %lf %lf %lf %lf %lf %lf" over text: the count of numbers read.
int ScanNineNumbers(const char* text, double numbers[9]);
// The same with thirteen "%lf": tells twelve numbers from more.
int ScanThirteenNumbers(const char* text, double numbers[13]);

// One scene material per distinct colour of the coloured triangle lines, in
// the order the colours first appear, named "rgb_RRGGBB" after the colour in
// bytes (two colours that round alike share a name, not a material).
class RawColourMaterials {
 public:
  explicit RawColourMaterials(SceneAppearance& scene) : scene_(scene) {}
  int32_t MaterialOf(const Colour& colour);

 private:
  SceneAppearance& scene_;
  std::map<std::array<float, 3>, int32_t> numbers_;
};

// The scan pass: entry 0 for the whole file, entries 1.. for the objects.
// Returns whether the file could be opened and read to its end. Without
// bounds the entries' bounds are left for ReadRawTriangles to gather, and
// plain triangle lines are classified without converting their numbers.
WholeFile ScanRawFile(const Settings& settings, ObjectTable& table, bool bounds = true);

// Reads the entry's triangle lines from the second pass into the mesh. With
// sources, records for each new triangle the number (slot - 1) of the object
// whose line added it, the lines being attributed by the table's counts.
// With boundsOf, sets its bounds from the finite triangles read, as the scan
// pass does. With colours, each new triangle of a coloured line wears the
// material of its colour.
void ReadRawTriangles(ObjectMesh& mesh, const Settings& settings, const ObjectEntry& entry, RawInput& input,
                      const ObjectTable* table = nullptr, std::vector<int>* sources = nullptr,
                      ObjectEntry* boundsOf = nullptr, RawColourMaterials* colours = nullptr);

// The reader: scan, outputs opened, then every object with triangle lines
// (or, for output type 5, the whole file as one object) handed to the sink.
// Returns the exit status: 1 when the file cannot be opened.
int ReadRawFile(const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
