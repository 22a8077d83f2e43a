/*
 * Reads STL bytes into input objects, with ClassifyStl choosing between binary and ASCII. Binary
 * data becomes one object named after the file, its triangle count clipped to the whole 50-byte
 * records present. ASCII text is split into blank-separated words by AsciiWords and walked by
 * AsciiStlReader. That reader gathers each solid's facets, fans loops of more than three corners,
 * marks malformed ones and hands the solid over in EndSolid. Both paths feed triangles to InputRun
 * and end each object through FinishObject.
 */
#include "formats/stl/stl_reader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/paths.h"
#include "formats/byte_reader.h"
#include "formats/input_run.h"

namespace zorvex {

namespace {

constexpr uint64_t kHeaderSize = 80;
// Binary triangle records start after the 80-byte header and the 4-byte count, at offset 84.
constexpr uint64_t kBinaryStart = kHeaderSize + 4;
// Each binary record is 12 floats of 4 bytes (normal and three corners) plus a 2-byte attribute
// word.
constexpr uint64_t kFacetSize = 50;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Keywords are matched in any letter case: some exporters write them in capitals.
bool IsKeyword(std::string_view token, std::string_view keyword) {
  if (token.size() != keyword.size()) return false;
  for (size_t k = 0; k < token.size(); ++k) {
    if (Lower(token[k]) != keyword[k]) return false;
  }
  return true;
}

std::string_view AfterBlanks(std::string_view text) {
  size_t k = 0;
  while (k < text.size() && IsBlank(text[k])) ++k;
  return text.substr(k);
}

bool StartsWithSolid(std::string_view text) {
  std::string_view rest = AfterBlanks(text);
  return rest.size() >= 5 && IsKeyword(rest.substr(0, 5), "solid");
}

// Editors on Windows start UTF-8 text with a byte order mark; ASCII STL is
// read after it.
std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

bool HoldsFacet(std::string_view text) {
  // Tests the five characters at each 'f' or 'F', so "FACET" matches too, and so does the tail of
  // a longer word such as "endfacet".
  for (size_t at = text.find_first_of("fF"); at != std::string_view::npos; at = text.find_first_of("fF", at + 1)) {
    if (text.size() - at >= 5 && IsKeyword(text.substr(at, 5), "facet")) return true;
  }
  return false;
}

std::string CleanedName(std::string name) {
  CleanObjectName(name);
  // A name that is empty after cleaning, such as a solid line with no name, becomes raw_object.
  return name.empty() ? "raw_object" : name;
}

// Objects are named as they are handed over: the name goes on the entry only
// when the object kept triangles.
void FinishObject(InputRun& run, InputObject& object) {
  run.EndTriangles(object);
  if (object.triangleCount > 0) object.entry.name = object.name;
  run.FinishInputObject(object);
}

void ReadBinary(ByteReader file, const std::string& path, InputRun& run) {
  uint32_t stored = 0;
  file.Seek(kHeaderSize);
  file.ReadU32LE(stored);
  const uint64_t present = file.Remaining() / kFacetSize;
  uint64_t count = stored;
  // A stored count larger than the records present is reported and reading stops at what is there:
  // 100 stored with 4000 bytes after the count reads 80.
  if (present < count) {
    Error("Truncated STL file: %llu of %llu triangles present\n", static_cast<unsigned long long>(present),
          static_cast<unsigned long long>(count));
    count = present;
  }
  InputObject object;
  object.entry.index = run.NextObjectIndex();
  object.name = CleanedName(SplitPath(path).base);
  CreateObjectTables(object, static_cast<uint32_t>(count));
  for (uint64_t t = 0; t < count; ++t) {
    float v[12];
    // The facet normal (v[0..2]) is not needed: normals come from the corners.
    for (float& f : v) file.ReadF32LE(f);
    // Skips the attribute word that ends each 50-byte record.
    file.Skip(2);
    run.TakeTriangle(object, static_cast<int>(t), {v[3], v[4], v[5]}, {v[6], v[7], v[8]}, {v[9], v[10], v[11]});
  }
  FinishObject(run, object);
}

// Whitespace-separated words of an ASCII file, with the rest of a line on demand.
class AsciiWords {
 public:
  explicit AsciiWords(std::string_view text) : text_(text) {}

  bool Next(std::string_view& word) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return false;
    size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    word = text_.substr(start, pos_ - start);
    return true;
  }

  std::string_view RestOfLine() {
    // Takes the rest of the current line without its line break; the break is skipped as a blank
    // by the next call to Next.
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view rest = text_.substr(pos_, end - pos_);
    pos_ = end;
    return rest;
  }

  bool NextNumber(double& value) {
    std::string_view word;
    if (!Next(word)) return false;
    // from_chars takes no plus sign, which exporters do write.
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // A number counts only when from_chars consumed the whole word, so "1.5x" fails, and so does a
    // lone "+", which leaves an empty word.
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

class AsciiStlReader {
 public:
  AsciiStlReader(std::string_view text, InputRun& run) : words_(text), run_(run) {}

  void Read() {
    std::string_view word;
    while (words_.Next(word)) {
      if (IsKeyword(word, "solid")) {
        // The name is the rest of the line after "solid", leading blanks dropped; StartSolid first
        // closes any solid still open.
        StartSolid(std::string(AfterBlanks(words_.RestOfLine())));
      } else if (IsKeyword(word, "endsolid")) {
        words_.RestOfLine();
        EndSolid();
      } else if (IsKeyword(word, "facet")) {
        // A facet outside any solid opens an unnamed one, which CleanedName turns into raw_object.
        if (!inSolid_) StartSolid("");
        corners_.clear();
        facetValid_ = true;
      } else if (IsKeyword(word, "vertex")) {
        Vec3 p;
        if (words_.NextNumber(p.x) && words_.NextNumber(p.y) && words_.NextNumber(p.z)) {
          corners_.push_back(p);
        } else {
          // A vertex whose three numbers do not all parse spoils the whole facet; the words
          // already read stay consumed.
          facetValid_ = false;
        }
      } else if (IsKeyword(word, "endfacet")) {
        EndFacet();
      }
    }
    EndSolid();
  }

 private:
  using Corners3 = std::array<Vec3, 3>;

  void StartSolid(std::string name) {
    EndSolid();
    inSolid_ = true;
    name_ = std::move(name);
  }

  // A loop of more than three corners is taken as the fan from its first.
  void EndFacet() {
    if (!inSolid_) return;
    if (!facetValid_ || corners_.size() < 3) {
      // A spoiled or short facet keeps its slot as nullopt, so later faces keep their numbers and
      // EndSolid can reject this one by index.
      facets_.push_back(std::nullopt);
    } else {
      // A loop of five corners p0..p4 yields (p0,p1,p2), (p0,p2,p3) and (p0,p3,p4).
      for (size_t k = 1; k + 1 < corners_.size(); ++k) facets_.push_back(Corners3{corners_[0], corners_[k], corners_[k + 1]});
    }
    corners_.clear();
  }

  // The solid's triangles are gathered first, so its tables get their size.
  void EndSolid() {
    if (!inSolid_) return;
    inSolid_ = false;
    InputObject object;
    object.entry.index = run_.NextObjectIndex();
    object.name = CleanedName(name_);
    CreateObjectTables(object, static_cast<uint32_t>(facets_.size()));
    for (size_t t = 0; t < facets_.size(); ++t) {
      const int face = static_cast<int>(t);
      if (!facets_[t]) {
        run_.RejectInvalid(face);
        continue;
      }
      const Corners3& c = *facets_[t];
      run_.TakeTriangle(object, face, c[0], c[1], c[2]);
    }
    facets_.clear();
    FinishObject(run_, object);
  }

  AsciiWords words_;
  InputRun& run_;
  bool inSolid_ = false;
  std::string name_;
  bool facetValid_ = true;
  std::vector<Vec3> corners_;
  std::vector<std::optional<Corners3>> facets_;
};

}  // namespace

StlKind ClassifyStl(const uint8_t* data, size_t size) {
  if (size >= kBinaryStart) {
    ByteReader r(data, size);
    r.Seek(kHeaderSize);
    uint32_t stored = 0;
    r.ReadU32LE(stored);
    // An exact size match wins even when the header begins with "solid"; the product is 64-bit, so
    // a huge stored count cannot wrap.
    if (kBinaryStart + kFacetSize * stored == size) return StlKind::kBinary;
  }
  std::string_view text = WithoutByteOrderMark(std::string_view(reinterpret_cast<const char*>(data), size));
  if (StartsWithSolid(text) && (size < kBinaryStart || HoldsFacet(text))) return StlKind::kAscii;
  // Text that starts with "solid" but holds no "facet", in data of 84 bytes or more, falls through
  // to binary.
  return size >= kBinaryStart ? StlKind::kBinary : StlKind::kNone;
}

int ReadStlData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  const StlKind kind = ClassifyStl(data, size);
  if (kind == StlKind::kNone) {
    Error("No .STL File\n");
    return 1;
  }
  InputRun run(settings, sink);
  run.ParseFile([&] {
    if (kind == StlKind::kBinary) {
      ReadBinary(ByteReader(data, size), settings.inputFile.path, run);
    } else {
      AsciiStlReader(WithoutByteOrderMark(std::string_view(reinterpret_cast<const char*>(data), size)), run).Read();
    }
  });
  return 0;
}

int ReadStlFile(const Settings& settings, ObjectSink& sink) { return ReadInputFile(settings, sink, ReadStlData); }

}  // namespace zorvex
