/*
 * Reads a whole PLY file into a PlyContents before any output is created, then turns it into one
 * input object. ReadHeader splits the text header into elements and their typed properties.
 * ElementReader then walks every element in order, using AsciiValues or BinaryValues as the value
 * source, and keeps only vertex positions, vertex or face colours, and face corner lists. ParsePly
 * checks corner numbers once all points are known. TakeContents gives each distinct face colour a
 * material, splits each polygon with SplitPolygon, and passes the triangles to the InputRun.
 */
#include "formats/ply/ply_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "core/console.h"
#include "core/paths.h"
#include "formats/byte_reader.h"
#include "formats/ear_clipping.h"
#include "formats/input_run.h"

namespace zorvex {

namespace {

enum class Scalar { kInt8, kUInt8, kInt16, kUInt16, kInt32, kUInt32, kFloat32, kFloat64 };

struct ScalarName {
  std::string_view name;
  Scalar type;
};

// Each PLY type name and its numbered-size alias map to the same Scalar. A linear search over
// these sixteen entries resolves header words.
constexpr ScalarName kScalarNames[] = {
    {"char", Scalar::kInt8},     {"int8", Scalar::kInt8},       {"uchar", Scalar::kUInt8},
    {"uint8", Scalar::kUInt8},   {"short", Scalar::kInt16},     {"int16", Scalar::kInt16},
    {"ushort", Scalar::kUInt16}, {"uint16", Scalar::kUInt16},   {"int", Scalar::kInt32},
    {"int32", Scalar::kInt32},   {"uint", Scalar::kUInt32},     {"uint32", Scalar::kUInt32},
    {"float", Scalar::kFloat32}, {"float32", Scalar::kFloat32}, {"double", Scalar::kFloat64},
    {"float64", Scalar::kFloat64},
};

std::optional<Scalar> ScalarNamed(std::string_view name) {
  for (const ScalarName& s : kScalarNames) {
    if (s.name == name) return s.type;
  }
  return std::nullopt;
}

uint64_t SizeOf(Scalar t) {
  switch (t) {
    case Scalar::kInt8:
    case Scalar::kUInt8: return 1;
    case Scalar::kInt16:
    case Scalar::kUInt16: return 2;
    case Scalar::kInt32:
    case Scalar::kUInt32:
    case Scalar::kFloat32: return 4;
    case Scalar::kFloat64: return 8;
  }
  // This line is reached only for a value outside the enumerators, since every named Scalar
  // returns inside the switch.
  return 1;
}

bool IsInteger(Scalar t) { return t != Scalar::kFloat32 && t != Scalar::kFloat64; }

// The largest value of an unsigned integer type, by which its colours are
// scaled to 0..1; floating-point colours are 0..1 already.
double ColourScale(Scalar t) {
  switch (t) {
    case Scalar::kUInt8:
    case Scalar::kInt8: return 255.0;
    case Scalar::kUInt16:
    case Scalar::kInt16: return 65535.0;
    case Scalar::kUInt32:
    case Scalar::kInt32: return 4294967295.0;
    default: return 1.0;
  }
}

struct Property {
  std::string name;
  Scalar type = Scalar::kFloat32;
  bool isList = false;
  Scalar countType = Scalar::kUInt8;
};

struct Element {
  std::string name;
  uint64_t count = 0;
  std::vector<Property> properties;

  // The candidate names are tried in the order given, so an earlier name wins even if a later one
  // sits before it in the element. For example, "red" is preferred over "diffuse_red" wherever
  // each appears.
  int Find(std::initializer_list<std::string_view> names) const {
    for (std::string_view wanted : names) {
      for (size_t k = 0; k < properties.size(); ++k) {
        if (properties[k].name == wanted) return static_cast<int>(k);
      }
    }
    return -1;
  }
  // Bytes of one item in a binary file; 0 when it holds a list.
  uint64_t FixedSize() const {
    // For example, float x, y and z give 12 bytes per item. Any list makes items vary in size, so
    // the result is 0.
    uint64_t size = 0;
    for (const Property& p : properties) {
      if (p.isList) return 0;
      size += SizeOf(p.type);
    }
    return size;
  }
};

enum class Encoding { kAscii, kLittleEndian, kBigEndian };

struct Header {
  Encoding encoding = Encoding::kAscii;
  std::vector<Element> elements;
  // Byte offset of the first data byte, just past the "\n" that ends the end_header line.
  uint64_t dataStart = 0;
};

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
    size_t start = k;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') ++k;
    if (k > start) words.push_back(line.substr(start, k - start));
  }
  return words;
}

bool ParseCount(std::string_view word, uint64_t& value) {
  // The whole word must be a plain unsigned decimal, so "12x" and "-3" are both rejected.
  auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// A value read as a number, as the file wrote it: whole numbers as integers
// (no conversion of one too large for an integer type), others as "%g".
std::string NumberText(double v) {
  // Whole values print without a fraction: 3.0 gives "3" and -1.0 gives "-1", while 2.5 and NaN
  // fall through to "%g".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

bool ReadHeader(std::string_view text, Header& header, std::string& fault) {
  size_t pos = 0;
  bool formatSeen = false;
  int lineNumber = 0;
  for (;;) {
    // The header is split on "\n" alone, and a header with no end_header line before the end of
    // the data is a fault.
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      fault = "the header has no end_header line";
      return false;
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (lineNumber == 1) continue;  // "ply", checked by the caller
    std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0] == "comment" || w[0] == "obj_info") continue;
    // Built before the keyword tests, so every fault can name the 1-based header line it comes
    // from.
    const std::string at = " in header line " + std::to_string(lineNumber);
    if (w[0] == "end_header") {
      header.dataStart = pos;
      break;
    }
    if (w[0] == "format") {
      if (w.size() < 2) {
        fault = "format without its kind" + at;
        return false;
      }
      if (w[1] == "ascii") header.encoding = Encoding::kAscii;
      else if (w[1] == "binary_little_endian") header.encoding = Encoding::kLittleEndian;
      else if (w[1] == "binary_big_endian") header.encoding = Encoding::kBigEndian;
      else {
        fault = "unknown format " + Quoted(w[1]) + at;
        return false;
      }
      formatSeen = true;
    } else if (w[0] == "element") {
      Element element;
      if (w.size() < 3 || !ParseCount(w[2], element.count)) {
        fault = "an element without a count" + at;
        return false;
      }
      element.name = std::string(w[1]);
      header.elements.push_back(std::move(element));
    } else if (w[0] == "property") {
      if (header.elements.empty()) {
        fault = "a property before any element" + at;
        return false;
      }
      Property p;
      size_t nameAt = 2;
      // A list needs five words, as in "property list uchar int vertex_indices": keyword, "list",
      // count type, item type, name.
      if (w.size() >= 2 && w[1] == "list") {
        if (w.size() < 5) {
          fault = "a list property without its types and name" + at;
          return false;
        }
        std::optional<Scalar> count = ScalarNamed(w[2]), item = ScalarNamed(w[3]);
        if (!count || !item) {
          fault = "unknown property type " + Quoted(count ? w[3] : w[2]) + at;
          return false;
        }
        // A floating-point count could not be read as an item count, so it is refused here rather
        // than during the data read.
        if (!IsInteger(*count)) {
          fault = "a list count of type " + Quoted(w[2]) + at;
          return false;
        }
        p.isList = true;
        p.countType = *count;
        p.type = *item;
        nameAt = 4;
      } else {
        if (w.size() < 3) {
          fault = "a property without its type and name" + at;
          return false;
        }
        std::optional<Scalar> type = ScalarNamed(w[1]);
        if (!type) {
          fault = "unknown property type " + Quoted(w[1]) + at;
          return false;
        }
        p.type = *type;
      }
      p.name = std::string(w[nameAt]);
      header.elements.back().properties.push_back(std::move(p));
    }
    // Any other line is a remark some writers make without "comment".
  }
  // The encoding chooses the value reader, so a header without a format line cannot be read.
  if (!formatSeen) {
    fault = "the header has no format line";
    return false;
  }
  return true;
}

template <typename T>
T FromBytes(const uint8_t* p, bool bigEndian) {
  std::array<uint8_t, sizeof(T)> b;
  std::memcpy(b.data(), p, sizeof(T));
  // Bytes are reversed only when the file's byte order differs from the machine's. bit_cast then
  // reads them as the target type.
  if (bigEndian != (std::endian::native == std::endian::big)) std::reverse(b.begin(), b.end());
  return std::bit_cast<T>(b);
}

// The values of a binary file, each read by its declared type.
class BinaryValues {
 public:
  BinaryValues(ByteReader reader, bool bigEndian) : reader_(reader), bigEndian_(bigEndian) {}

  // Each call consumes exactly SizeOf(t) bytes and returns false, leaving v unchanged, when fewer
  // remain.
  bool Read(Scalar t, double& v) {
    const uint8_t* p = reader_.Take(SizeOf(t));
    if (!p) return false;
    switch (t) {
      case Scalar::kInt8: v = static_cast<int8_t>(p[0]); break;
      case Scalar::kUInt8: v = p[0]; break;
      case Scalar::kInt16: v = FromBytes<int16_t>(p, bigEndian_); break;
      case Scalar::kUInt16: v = FromBytes<uint16_t>(p, bigEndian_); break;
      case Scalar::kInt32: v = FromBytes<int32_t>(p, bigEndian_); break;
      case Scalar::kUInt32: v = FromBytes<uint32_t>(p, bigEndian_); break;
      case Scalar::kFloat32: v = FromBytes<float>(p, bigEndian_); break;
      case Scalar::kFloat64: v = FromBytes<double>(p, bigEndian_); break;
    }
    return true;
  }
  // Room for `count` values of `size` bytes each before the end.
  bool Holds(uint64_t count, uint64_t size) const { return count <= reader_.Remaining() / size; }
  bool Skip(uint64_t bytes) { return reader_.Skip(bytes); }
  // Fewest bytes that one value of the element can take.
  static uint64_t MinimumSize(Scalar t) { return SizeOf(t); }

 private:
  ByteReader reader_;
  bool bigEndian_;
};

// The values of an ASCII file: numbers between white space, whatever the lines.
class AsciiValues {
 public:
  explicit AsciiValues(std::string_view text) : text_(text) {}

  // The declared type is ignored: every word is read as a double, and a leading "+" is dropped
  // first, since from_chars does not accept it.
  bool Read(Scalar, double& v) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return false;
    size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    std::string_view word = text_.substr(start, pos_ - start);
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    auto result = std::from_chars(word.data(), word.data() + word.size(), v);
    // Words that are no number, or none a double holds, read as not a number.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size()) v = std::nan("");
    return true;
  }
  // Every value is at least one digit and one blank.
  bool Holds(uint64_t count, uint64_t) const { return count <= (text_.size() - std::min(pos_, text_.size())) / 2 + 1; }
  static uint64_t MinimumSize(Scalar) { return 2; }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  std::string_view text_;
  size_t pos_ = 0;
};

// Where the wanted properties of an element sit; -1 when absent.
struct Wanted {
  int x = -1, y = -1, z = -1;
  int red = -1, green = -1, blue = -1;
  int indices = -1;
  // A colour counts only when all three channels were found.
  bool HasColour() const { return red >= 0 && green >= 0 && blue >= 0; }
};

Wanted WantedOf(const Element& e) {
  Wanted w;
  w.x = e.Find({"x"});
  w.y = e.Find({"y"});
  w.z = e.Find({"z"});
  // Each colour channel accepts three spellings, tried in the order written.
  w.red = e.Find({"red", "diffuse_red", "r"});
  w.green = e.Find({"green", "diffuse_green", "g"});
  w.blue = e.Find({"blue", "diffuse_blue", "b"});
  w.indices = e.Find({"vertex_indices", "vertex_index"});
  return w;
}

Colour ColourOf(const Element& e, const Wanted& w, const std::vector<double>& values) {
  auto component = [&](int k) {
    // Integers are scaled by their type's range, so uchar 128 gives 128 / 255 ≈ 0.502. NaN or
    // infinite results become 0, and the rest are clamped to 0..1.
    double c = values[static_cast<size_t>(k)] / ColourScale(e.properties[static_cast<size_t>(k)].type);
    return static_cast<float>(std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0);
  };
  return {component(w.red), component(w.green), component(w.blue)};
}

template <typename Values>
class ElementReader {
 public:
  ElementReader(Values& values, PlyContents& contents, std::string& fault)
      : values_(values), contents_(contents), fault_(fault) {}

  // Elements are read in header order, since the data has no markers to find one element without
  // reading those before it. The first fault stops the read.
  bool ReadAll(const std::vector<Element>& elements) {
    for (const Element& e : elements) {
      if (!Read(e)) return false;
    }
    return true;
  }

 private:
  bool Read(const Element& e) {
    const bool isVertex = e.name == "vertex";
    const bool isFace = e.name == "face";
    const Wanted w = WantedOf(e);
    // The count is checked against the bytes left before anything is sized by it.
    uint64_t least = 0;
    // Each list contributes only its count's size, so least is the smallest possible item. An item
    // list uchar int, for example, needs at least 1 byte.
    for (const Property& p : e.properties) least += p.isList ? SizeOf(p.countType) : SizeOf(p.type);
    if (least > 0 && !values_.Holds(e.count, least)) {
      fault_ = "element " + Quoted(e.name) + " counts " + std::to_string(e.count) + " items, more than the data holds";
      return false;
    }
    if (isVertex) {
      if (w.x < 0 || w.y < 0 || w.z < 0) {
        fault_ = "the vertex element has no x, y and z";
        return false;
      }
      if (e.count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        fault_ = "more vertices than a mesh can number";
        return false;
      }
      // Reserving happens only after the size check above, so a false count cannot ask for more
      // memory than the data could fill.
      contents_.points.reserve(contents_.points.size() + e.count);
      if (w.HasColour()) contents_.pointColours.reserve(contents_.pointColours.size() + e.count);
    }
    // Faces are kept only from a "face" element whose index property is a list. Any other face
    // element is read past like an unused one.
    const bool takeFaces = isFace && w.indices >= 0 && e.properties[static_cast<size_t>(w.indices)].isList;
    if (takeFaces) {
      if (!IsInteger(e.properties[static_cast<size_t>(w.indices)].type)) {
        fault_ = "vertex indices of a floating-point type";
        return false;
      }
      contents_.faceSizes.reserve(contents_.faceSizes.size() + e.count);
      if (w.HasColour()) contents_.faceColours.reserve(contents_.faceColours.size() + e.count);
    }
    if constexpr (std::is_same_v<Values, BinaryValues>) {
      // Elements zorvex does not use, without lists, are skipped whole.
      const uint64_t fixed = e.FixedSize();
      // The Holds check already bounds count × fixed by the remaining bytes, so the product cannot
      // overflow. If Skip fails, reading falls through to the item-by-item loop.
      if (!isVertex && !takeFaces && fixed > 0 && values_.Skip(e.count * fixed)) return true;
    }
    if (e.properties.empty()) return true;
    // List slots stay 0, and vertex and colour values come only from scalar slots.
    row_.assign(e.properties.size(), 0.0);
    for (uint64_t item = 0; item < e.count; ++item) {
      for (size_t k = 0; k < e.properties.size(); ++k) {
        const Property& p = e.properties[k];
        if (!p.isList) {
          if (!values_.Read(p.type, row_[k])) return Ended(e, item);
          continue;
        }
        double stated = 0;
        if (!values_.Read(p.countType, stated)) return Ended(e, item);
        // Written as a negated comparison so that NaN, which an ASCII count can produce, fails it
        // too.
        if (!(stated >= 0) || stated != std::floor(stated)) {
          fault_ = "a list count of " + std::to_string(stated) + " in element " + Quoted(e.name);
          return false;
        }
        // Capping at 1e19, below the uint64 maximum of about 1.8e19, keeps the cast in range.
        // Holds then rejects any such count against the data.
        const uint64_t count = static_cast<uint64_t>(std::min(stated, 1e19));
        if (!values_.Holds(count, Values::MinimumSize(p.type))) {
          fault_ = "a list of " + std::to_string(count) + " items in element " + Quoted(e.name) + " item " +
                   std::to_string(item) + " runs past the data";
          return false;
        }
        const bool corners = takeFaces && static_cast<int>(k) == w.indices;
        for (uint64_t n = 0; n < count; ++n) {
          double v = 0;
          if (!values_.Read(p.type, v)) return Ended(e, item);
          if (corners && !TakeCorner(v, contents_.faceSizes.size())) return false;
        }
        // The face's size is recorded after its corners, so faceSizes[f] always describes the
        // corners just appended.
        if (corners) contents_.faceSizes.push_back(static_cast<uint32_t>(count));
      }
      if (isVertex) {
        contents_.points.push_back(
            {row_[static_cast<size_t>(w.x)], row_[static_cast<size_t>(w.y)], row_[static_cast<size_t>(w.z)]});
        if (w.HasColour()) contents_.pointColours.push_back(ColourOf(e, w, row_));
      } else if (takeFaces && w.HasColour()) {
        contents_.faceColours.push_back(ColourOf(e, w, row_));
      }
    }
    return true;
  }

  // Point numbers are checked once all points are known (the face element
  // may come first); here only that they can be point numbers at all.
  bool TakeCorner(double v, size_t face) {
    // The negated range test also fails for NaN. Values past int32's maximum or with a fraction
    // are faults.
    if (!(v >= 0 && v <= std::numeric_limits<int32_t>::max()) || v != std::floor(v)) {
      fault_ = "face " + std::to_string(face) + " names vertex " + NumberText(v);
      return false;
    }
    contents_.corners.push_back(static_cast<uint32_t>(v));
    return true;
  }

  bool Ended(const Element& e, uint64_t item) {
    fault_ = "the data ends inside element " + Quoted(e.name) + " (item " + std::to_string(item) + " of " +
             std::to_string(e.count) + ")";
    return false;
  }

  Values& values_;
  PlyContents& contents_;
  std::string& fault_;
  // The current item's values, one per property (0 for a list).
  std::vector<double> row_;
};

// Each face's colour: its own when the faces carry colours, else the mean of
// its corners' colours.
std::vector<Colour> FaceColours(const PlyContents& contents) {
  // The mean is used only when faces have no colours of their own. ParsePly has already dropped
  // any colour list that does not match its element's count.
  if (!contents.faceColours.empty()) return contents.faceColours;
  std::vector<Colour> colours;
  if (contents.pointColours.empty()) return colours;
  colours.reserve(contents.faceSizes.size());
  size_t first = 0;
  for (uint32_t size : contents.faceSizes) {
    double r = 0, g = 0, b = 0;
    for (size_t k = first; k < first + size; ++k) {
      const Colour& c = contents.pointColours[contents.corners[k]];
      r += c.r;
      g += c.g;
      b += c.b;
    }
    // A face with no corners averages over 1 instead of 0 and comes out black.
    const double n = size > 0 ? size : 1;
    colours.push_back({static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n)});
    first += size;
  }
  return colours;
}

// Materials are few for the flat-coloured models that need them; a scan's
// smooth colour gradient would give one per face, so past this many distinct
// colours they are snapped to 16 levels per channel.
constexpr size_t kMaxExactColours = 4096;

uint32_t ColourKey(const Colour& c, int levels) {
  auto q = [&](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * (levels - 1))); };
  // Eight bits per channel, so keys taken at 16 levels use only the low four bits of each byte.
  return (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

// One material per distinct face colour; returns each face's material.
std::vector<int32_t> ColourMaterials(const std::vector<Colour>& faceColours, SceneAppearance& scene) {
  std::vector<int32_t> faceMaterials;
  if (faceColours.empty()) return faceMaterials;
  int levels = 256;
  std::map<uint32_t, int32_t> index;
  for (const Colour& c : faceColours) {
    // The first pass only counts distinct keys, and stops at the 4097th, when levels fall to 16.
    index.emplace(ColourKey(c, levels), 0);
    if (index.size() > kMaxExactColours) {
      levels = 16;
      break;
    }
  }
  index.clear();
  faceMaterials.reserve(faceColours.size());
  for (const Colour& c : faceColours) {
    const uint32_t key = ColourKey(c, levels);
    auto [it, added] = index.emplace(key, static_cast<int32_t>(scene.materials.size()));
    if (added) {
      // A worked case at 16 levels: a channel of 0.5 gives lround(7.5) = 8, and 8/15 ≈ 0.533 is
      // named as 0x88. At 256 levels the same channel gives 128, named as 0x80.
      const float scale = 1.0f / static_cast<float>(levels - 1);
      Material m;
      Colour colour{static_cast<float>(key >> 16) * scale, static_cast<float>((key >> 8) & 0xFF) * scale,
                    static_cast<float>(key & 0xFF) * scale};
      // "colour_" plus six hex digits and the terminator take 14 of these 16 bytes.
      char name[16];
      std::snprintf(name, sizeof name, "colour_%02X%02X%02X", static_cast<unsigned>(std::lround(colour.r * 255)),
                    static_cast<unsigned>(std::lround(colour.g * 255)),
                    static_cast<unsigned>(std::lround(colour.b * 255)));
      m.name = name;
      m.diffuse = colour;
      scene.materials.push_back(std::move(m));
    }
    faceMaterials.push_back(it->second);
  }
  return faceMaterials;
}

void TakeContents(const PlyContents& contents, const std::string& path, uint64_t fileSize, InputRun& run) {
  InputObject object;
  object.entry.index = run.NextObjectIndex();
  object.name = SplitPath(path).base;
  CleanObjectName(object.name);
  if (object.name.empty()) object.name = "raw_object";
  uint64_t triangles = 0;
  // The triangle count, used as a hint for the tables, assumes each polygon of n corners yields n
  // − 2 triangles, and faces under three corners yield none.
  for (uint32_t size : contents.faceSizes) triangles += size >= 3 ? size - 2 : 0;
  CreateObjectTables(object, static_cast<uint32_t>(std::min<uint64_t>(triangles, std::numeric_limits<uint32_t>::max())));

  const std::vector<int32_t> materials = ColourMaterials(FaceColours(contents), run.scene());
  // Generous for every real concave polygon, and linear in the file's size.
  uint64_t splitBudget = (uint64_t{1} << 26) + 64 * fileSize;
  std::vector<Vec3> corners;
  std::vector<CornerIndices> split;
  int triangle = 0;
  size_t first = 0;
  for (size_t f = 0; f < contents.faceSizes.size(); ++f) {
    const uint32_t size = contents.faceSizes[f];
    std::span<const uint32_t> face(contents.corners.data() + first, size);
    first += size;
    // Faces under three corners are skipped without taking a triangle number.
    if (size < 3) continue;
    corners.clear();
    for (uint32_t point : face) corners.push_back(contents.points[point]);
    split.clear();
    SplitPolygon(corners, split, splitBudget);
    TriangleLook look;
    if (!materials.empty()) look.material = materials[f];
    for (const CornerIndices& t : split) {
      // Without colour materials, no look is passed, so the triangles carry no appearance.
      run.TakeTriangle(object, triangle++, corners[t[0]], corners[t[1]], corners[t[2]],
                       materials.empty() ? nullptr : &look);
    }
  }
  run.EndTriangles(object);
  if (object.triangleCount > 0) object.entry.name = object.name;
  run.FinishInputObject(object);
}

}  // namespace

bool LooksLikePly(const uint8_t* data, size_t size) {
  if (size < 4 || std::memcmp(data, "ply", 3) != 0) return false;
  // The magic must be the exact line "ply", ended by "\n" or "\r\n".
  return data[3] == '\n' || (data[3] == '\r' && size >= 5 && data[4] == '\n');
}

bool ParsePly(const uint8_t* data, size_t size, PlyContents& contents, std::string& fault) {
  // Reset first so that a fault never leaves a previous call's data behind.
  contents = PlyContents{};
  if (!LooksLikePly(data, size)) {
    fault = "no ply line";
    return false;
  }
  Header header;
  if (!ReadHeader(std::string_view(reinterpret_cast<const char*>(data), size), header, fault)) return false;
  bool ok;
  if (header.encoding == Encoding::kAscii) {
    AsciiValues values(std::string_view(reinterpret_cast<const char*>(data) + header.dataStart,
                                        size - header.dataStart));
    ok = ElementReader<AsciiValues>(values, contents, fault).ReadAll(header.elements);
  } else {
    BinaryValues values(ByteReader(data, size).Range(header.dataStart, size),
                        header.encoding == Encoding::kBigEndian);
    ok = ElementReader<BinaryValues>(values, contents, fault).ReadAll(header.elements);
  }
  if (!ok) return false;
  // Corner numbers are checked here because the face element may come before the vertex element in
  // the file.
  size_t first = 0;
  for (size_t f = 0; f < contents.faceSizes.size(); ++f) {
    for (size_t k = first; k < first + contents.faceSizes[f]; ++k) {
      if (contents.corners[k] >= contents.points.size()) {
        fault = "face " + std::to_string(f) + " names vertex " + std::to_string(contents.corners[k]) + " of " +
                std::to_string(contents.points.size());
        return false;
      }
    }
    first += contents.faceSizes[f];
  }
  // A colour list that does not cover every point or every face is dropped, so indexing it by
  // point or face number stays in range.
  if (!contents.pointColours.empty() && contents.pointColours.size() != contents.points.size()) {
    contents.pointColours.clear();
  }
  if (!contents.faceColours.empty() && contents.faceColours.size() != contents.faceSizes.size()) {
    contents.faceColours.clear();
  }
  return true;
}

int ReadPlyData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  if (!LooksLikePly(data, size)) {
    Error("No .PLY File\n");
    return 1;
  }
  // The whole file is read and checked before any output exists, so a broken
  // file leaves an earlier conversion's files as they were.
  PlyContents contents;
  std::string fault;
  if (!ParsePly(data, size, contents, fault)) {
    Error("Bad .PLY File: %s\n", fault.c_str());
    return 1;
  }
  InputRun run(settings, sink);
  // TakeContents runs only after ParsePly has succeeded, with the file size bounding the split
  // budget.
  run.ParseFile([&] { TakeContents(contents, settings.inputFile.path, size, run); });
  return 0;
}

int ReadPlyFile(const Settings& settings, ObjectSink& sink) { return ReadInputFile(settings, sink, ReadPlyData); }

}  // namespace zorvex
