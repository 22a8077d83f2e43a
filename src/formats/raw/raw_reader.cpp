#include "formats/raw/raw_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/texture_files.h"

namespace zorvex {

namespace {

constexpr size_t kBlockSize = 1 << 16;
constexpr size_t kNameLimit = 255;

bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal numbers separated by white space are read with from_chars;
// anything else (a plus sign, inf, nan, hex, a number glued to text, out of
// range) goes to sscanf itself, so the result is always what sscanf gives.
bool ScanFast(const char* text, double* numbers, int max, int& read) {
  const char* s = text;
  const char* end = text + std::strlen(text);
  read = 0;
  for (int k = 0; k < max; ++k) {
    while (s < end && IsScanSpace(*s)) ++s;
    if (s == end) return true;
    // Only plain decimals: scanf's handling of inf, nan(...) and hex differs
    // from from_chars in corners.
    const char* digits = *s == '-' ? s + 1 : s;
    if (digits == end || !(IsDigit(*digits) || *digits == '.')) return false;
    auto result = std::from_chars(s, end, numbers[k], std::chars_format::general);
    if (result.ec != std::errc()) return false;
    if (result.ptr < end && !IsScanSpace(*result.ptr)) return false;
    s = result.ptr;
    ++read;
  }
  return true;
}

// True when the text holds nine plain decimals (an optional minus, digits with
// at most one point, at most 40 characters, each ended by white space or the
// end), which ScanNineNumbers always reads all nine of: such a line is a
// triangle line without converting a number.
bool HasNinePlainNumbers(const char* s) {
  for (int k = 0; k < 9; ++k) {
    while (IsScanSpace(*s)) ++s;
    const char* start = s;
    if (*s == '-') ++s;
    int digits = 0;
    for (; IsDigit(*s); ++s) ++digits;
    if (*s == '.')
      for (++s; IsDigit(*s); ++s) ++digits;
    if (digits == 0 || s - start > 40) return false;
    if (*s != '\0' && !IsScanSpace(*s)) return false;
  }
  return true;
}

bool IsLineStop(char c) { return c == '\n' || c == '\r' || c == '\0' || c == '\x1A'; }

using Bytes16 = unsigned char __attribute__((vector_size(16)));

Bytes16 Splat(unsigned char c) {
  Bytes16 v;
  std::memset(&v, c, sizeof v);
  return v;
}

// The first byte of [p, end) that needs a decision of the line reader.
// Sixteen plain bytes are passed over at a time: the lines of a large file
// are long runs of digits.
const char* FindLineStop(const char* p, const char* end) {
  const Bytes16 lineFeed = Splat('\n'), carriageReturn = Splat('\r'), nul = Splat(0), fileEnd = Splat(0x1A);
  while (end - p >= 16) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    auto stops = (v == lineFeed) | (v == carriageReturn) | (v == nul) | (v == fileEnd);
    uint64_t halves[2];
    std::memcpy(halves, &stops, sizeof halves);
    if (halves[0] | halves[1]) break;
    p += 16;
  }
  while (p < end && !IsLineStop(*p)) ++p;
  return p;
}

}  // namespace

int ScanNineNumbers(const char* text, double numbers[9]) {
  int read;
  if (ScanFast(text, numbers, 9, read)) return read;
  int n = std::sscanf(text, "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &numbers[0], &numbers[1], &numbers[2],
                      &numbers[3], &numbers[4], &numbers[5], &numbers[6], &numbers[7], &numbers[8]);
  return n < 0 ? 0 : n;
}

int ScanThirteenNumbers(const char* text, double numbers[13]) {
  int read;
  if (ScanFast(text, numbers, 13, read)) return read;
  double* n = numbers;
  int count = std::sscanf(text, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &n[0], &n[1], &n[2], &n[3],
                          &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11], &n[12]);
  return count < 0 ? 0 : count;
}

namespace {

bool IsColourComponent(double c) { return c >= 0 && c <= 1; }

unsigned ColourByte(float c) { return static_cast<unsigned>(std::lround(c * 255.0f)); }

}  // namespace

RawLineKind ClassifyRawLine(const std::string& text, std::string& name, CornerTriple& points, unsigned swapMode,
                            std::optional<Colour>* colour) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) start = text.size();
  const char* s = text.c_str() + start;
  if (s[0] == '\n') return BlankLine;
  if (s[0] == '/' && s[1] == '/') return CommentLine;
  if (IsDigit(s[0]) || (s[0] == '-' && IsDigit(s[1]))) {
    double numbers[13];
    const int read = ScanThirteenNumbers(s, numbers);
    if (read < 9) return BadNumberLine;
    // Other RAW tools put a colour before the triangle: twelve numbers, the
    // first three between 0 and 1.
    const bool coloured = read == 12 && IsColourComponent(numbers[0]) && IsColourComponent(numbers[1]) &&
                          IsColourComponent(numbers[2]);
    if (colour) {
      if (coloured)
        *colour = Colour{static_cast<float>(numbers[0]), static_cast<float>(numbers[1]), static_cast<float>(numbers[2])};
      else
        colour->reset();
    }
    const double* n = coloured ? numbers + 3 : numbers;
    for (int k = 0; k < 3; ++k) {
      double a = n[3 * k], b = n[3 * k + 1], c = n[3 * k + 2];
      switch (swapMode) {
        case 1: points[k] = {b, a, c}; break;
        case 2: points[k] = {c, b, a}; break;
        case 3: points[k] = {a, c, b}; break;
        default: points[k] = {a, b, c}; break;
      }
    }
    return TriangleLine;
  }
  name.assign(text, start, kNameLimit);
  return NameLine;
}

bool RawInput::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  block_.resize(kBlockSize);
  blockPos_ = blockLen_ = 0;
  ended_ = false;
  readFailed_ = false;
  return file_ != nullptr;
}

void RawInput::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool RawInput::ReadLine() {
  line_.clear();
  bool any = false;
  bool cut = false;  // a NUL byte ended the text of this line
  for (;;) {
    if (ended_ || !file_) return any;
    if (blockPos_ == blockLen_) {
      blockLen_ = std::fread(block_.data(), 1, block_.size(), file_);
      blockPos_ = 0;
      if (blockLen_ == 0) {
        ended_ = true;
        readFailed_ = std::ferror(file_) != 0;
        return any;
      }
    }
    // Plain bytes are taken in runs up to the next byte that needs a decision.
    const char* begin = block_.data() + blockPos_;
    const char* end = block_.data() + blockLen_;
    const char* p = FindLineStop(begin, end);
    if (p > begin) {
      any = true;
      if (!cut) line_.append(begin, p);
    }
    blockPos_ += static_cast<size_t>(p - begin);
    if (p == end) continue;
    char c = *p;
    if (c == '\x1A') {
      ended_ = true;
      return any;
    }
    ++blockPos_;
    any = true;
    if (c == '\n') {
      if (!cut) line_.push_back('\n');
      return true;
    }
    if (c == '\0') cut = true;
  }
}

RawLineKind RawInput::ReadRawLine(std::string& name, CornerTriple& points, const Settings& settings,
                                  std::optional<Colour>* colour) {
  if (!ReadLine()) return EndOfFile;
  return ClassifyRawLine(line_, name, points, settings.swapMode.value, colour);
}

RawLineKind RawInput::ReadRawLineKind(std::string& name, CornerTriple& points, const Settings& settings) {
  if (!ReadLine()) return EndOfFile;
  size_t start = line_.find_first_not_of(' ');
  if (start != std::string::npos) {
    const char* s = line_.c_str() + start;
    if ((IsDigit(s[0]) || (s[0] == '-' && IsDigit(s[1]))) && HasNinePlainNumbers(s)) return TriangleLine;
  }
  return ClassifyRawLine(line_, name, points, settings.swapMode.value);
}

WholeFile ScanRawFile(const Settings& settings, ObjectTable& table, bool bounds) {
  table.assign(2, ObjectEntry{});
  table[1].index = 1;
  size_t current = 1;
  size_t nextSlot = 1;
  bool firstPoint = true;
  bool firstFilePoint = true;

  RawInput input;
  if (!input.Open(settings.inputFile.path)) return WholeFile::kNotOpened;
  std::string name;
  CornerTriple p;
  for (;;) {
    RawLineKind kind = bounds ? input.ReadRawLine(name, p, settings) : input.ReadRawLineKind(name, p, settings);
    if (kind == EndOfFile) break;
    if (kind == NameLine) {
      if (nextSlot > 1) {
        table.push_back(ObjectEntry{});
        table.back().index = static_cast<int>(nextSlot);
        current = nextSlot;
        firstPoint = true;
      }
      table[current].name = name;
      ++nextSlot;
    } else if (kind == TriangleLine) {
      ++table[current].triangleCount;
      ++table[0].triangleCount;
      if (!bounds) continue;
      for (Vec3& point : p) {
        TurnPoint(point, settings.upTurn);
        Vec3Scale(point, point, settings.sizing.value);
      }
      // Non-finite points would poison the bounds; the intake drops such triangles.
      if (!IsFiniteTriangle(p)) continue;
      for (const Vec3& point : p) UpdateObjectBounds(table[current], point, firstPoint);
      for (const Vec3& point : p) UpdateObjectBounds(table[0], point, firstFilePoint);
    }
  }
  return input.ReadFailed() ? WholeFile::kReadFailed : WholeFile::kRead;
}

namespace {

// Attributes triangle lines to objects by the counts of the scan pass.
class LineOwner {
 public:
  explicit LineOwner(const ObjectTable& table) : table_(table) {}
  // The object number (slot - 1) of the next triangle line.
  int Next() {
    while (left_ == 0 && slot_ + 1 < table_.size()) left_ = table_[++slot_].triangleCount;
    if (left_ > 0) --left_;
    return static_cast<int>(slot_) - 1;
  }

 private:
  const ObjectTable& table_;
  size_t slot_ = 0;
  int left_ = 0;
};

// The name writers and reports use: "raw_object" for an object that had no
// name line before its triangles, cleaned once here.
void NameObject(ObjectEntry& entry) {
  if (!entry.name) entry.name = "raw_object";
  SanitizeName(*entry.name);
}

void WriteWholeFile(const Settings& settings, ObjectSink& sink, ObjectTable& table, RawInput& input,
                    RawColourMaterials& colours) {
  ObjectEntry& whole = table[0];
  if (whole.triangleCount == 0) return;
  if (settings.verbose.value) ReportObject(whole);
  ObjectMesh mesh(static_cast<uint32_t>(whole.triangleCount));
  std::vector<int> sources;
  ReadRawTriangles(mesh, settings, whole, input, &table, &sources, &whole, &colours);
  sink.WriteMergedObject(mesh, whole, sources);
}

}  // namespace

int32_t RawColourMaterials::MaterialOf(const Colour& colour) {
  const std::array<float, 3> key = {colour.r, colour.g, colour.b};
  auto [at, added] = numbers_.emplace(key, static_cast<int32_t>(scene_.materials.size()));
  if (added) {
    Material material;
    // Named as the Imagine reader names its face colours.
    char name[16];
    std::snprintf(name, sizeof name, "rgb_%02X%02X%02X", ColourByte(colour.r), ColourByte(colour.g),
                  ColourByte(colour.b));
    material.name = name;
    material.diffuse = colour;
    scene_.materials.push_back(std::move(material));
  }
  return at->second;
}

void ReadRawTriangles(ObjectMesh& mesh, const Settings& settings, const ObjectEntry& entry, RawInput& input,
                      const ObjectTable* table, std::vector<int>* sources, ObjectEntry* boundsOf,
                      RawColourMaterials* colours) {
  bool verbose = settings.verbose.value;
  if (verbose) Error("Processing started ...      \n");
  unsigned count = static_cast<unsigned>(entry.triangleCount);
  std::optional<LineOwner> owner;
  if (table && sources) owner.emplace(*table);
  std::string name;
  CornerTriple p;
  std::optional<Colour> colour;
  bool firstPoint = true;
  for (unsigned n = 0; n < count;) {
    RawLineKind kind = input.ReadRawLine(name, p, settings, colours ? &colour : nullptr);
    if (kind == EndOfFile) break;
    if (kind != TriangleLine) continue;
    ++n;
    if (verbose) ShowProgress(n, count);
    int source = owner ? owner->Next() : 0;
    // The model turned to the output's up axis before anything is welded.
    for (Vec3& point : p) {
      TurnPoint(point, settings.upTurn);
      Vec3Scale(point, point, settings.sizing.value);
    }
    if (!IsFiniteTriangle(p)) {
      Error("Removing invalid tri %d\n", static_cast<int>(n));
      continue;
    }
    if (boundsOf)
      for (const Vec3& point : p) UpdateObjectBounds(*boundsOf, point, firstPoint);
    if (IsDegenerateTriangle(p)) {
      Error("Removing degenerate tri %d\n", static_cast<int>(n));
      continue;
    }
    int before = mesh.triangles.Count();
    int t = AddMeshTriangle(mesh, p[0], p[1], p[2]);
    if (t != before) continue;
    if (sources) sources->push_back(source);
    if (colour) {
      TriangleLook look;
      look.material = colours->MaterialOf(*colour);
      mesh.appearance.Record(t, mesh.triangles.Vertices(t), look);
    }
  }
  if (verbose) Error("Processing finished       \n");
}

namespace {

// The second pass, with the outputs open.
int ConvertObjects(const Settings& settings, ObjectSink& sink, ObjectTable& table, RawColourMaterials& colours) {
  bool verbose = settings.verbose.value;
  const std::string& path = settings.inputFile.path;
  NameObject(table[0]);
  RawInput input;
  if (!input.Open(path)) return ReportFileNotFound();
  if (settings.outputType.value == kOutputObt) {
    WriteWholeFile(settings, sink, table, input, colours);
    return input.ReadFailed() ? ReportReadError(path) : 0;
  }

  for (size_t slot = 1; slot < table.size(); ++slot) {
    ObjectEntry& entry = table[slot];
    // An object without triangle lines holds nothing to convert.
    if (entry.triangleCount == 0) continue;
    NameObject(entry);
    if (verbose) ReportObject(entry);
    ObjectMesh mesh(static_cast<uint32_t>(entry.triangleCount));
    ReadRawTriangles(mesh, settings, entry, input, nullptr, nullptr, &entry, &colours);
    sink.ProcessObject(mesh, entry);
  }
  // The file changed or failed under the second pass: the outputs of this
  // run are not put in place.
  return input.ReadFailed() ? ReportReadError(path) : 0;
}

}  // namespace

int ReadRawFile(const Settings& settings, ObjectSink& sink) {
  bool verbose = settings.verbose.value;
  const std::string& path = settings.inputFile.path;
  ObjectTable table;
  if (verbose) Error("Parsing %s started ...      \n", path.c_str());
  // The verbose report shows an object's bounds before its triangles are
  // read; otherwise they are gathered in the second pass, where the numbers
  // are converted anyway.
  switch (ScanRawFile(settings, table, verbose)) {
    case WholeFile::kNotOpened: return ReportFileNotFound();
    case WholeFile::kReadFailed: return ReportReadError(path);
    case WholeFile::kRead: break;
  }
  if (verbose) Error("Parsing finished       \n");
  // Filled with the colours of twelve-number lines as the triangles are read;
  // the outputs close here, while the writers can still read it.
  SceneAppearance scene;
  scene.modelFolder = ModelFolderOf(path);
  RawColourMaterials colours(scene);
  sink.UseScene(scene);
  sink.OpenOutputs();
  const int status = ConvertObjects(settings, sink, table, colours);
  sink.CloseOutputs();
  return status;
}

}  // namespace zorvex
