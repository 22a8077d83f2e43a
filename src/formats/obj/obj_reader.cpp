#include "formats/obj/obj_reader.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/console.h"
#include "formats/input_run.h"
#include "formats/ear_clipping.h"
#include "formats/texture_files.h"

namespace zorvex {

namespace {

static_assert(std::is_same_v<tinyobj::real_t, double>, "the OBJ reader needs the double build of tinyobjloader");

constexpr int kAbsent = -1;

// The file's bytes as a stream without a copy.
class MemoryBuffer : public std::streambuf {
 public:
  MemoryBuffer(const uint8_t* data, size_t size) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }
  // What the parser has consumed so far: the callbacks of a statement come
  // right after its line, terminator included.
  const char* Position() const { return gptr(); }
};

bool IsAsciiLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every OBJ statement starts with a keyword; a NUL byte or a line that starts
// with anything else shows the file is of another kind.
bool LooksLikeObjText(std::span<const uint8_t> text) {
  bool lineStart = true;
  for (uint8_t c : text) {
    if (c == 0) return false;
    if (c == '\n' || c == '\r') {
      lineStart = true;
    } else if (lineStart && c != ' ' && c != '\t') {
      if (!IsAsciiLetter(c) && c != '#' && c != '\f' && c != '\v') return false;
      lineStart = false;
    }
  }
  return true;
}

struct ObjObject {
  std::optional<std::string> name;
  // Each face's corners, resolved to 0-based point numbers (kAbsent for a
  // reference to no point), one face after the other.
  std::vector<int> corners;
  std::vector<int> faceSizes;
  uint64_t triangleCount = 0;
  // Beside corners, the 0-based texture coordinate of each corner (kAbsent
  // for none); empty while no corner of the object has one.
  std::vector<int> cornerUvs;
  // Per face its scene material (-1 none) and smoothing group number (0
  // off); each empty while no face of the object has one.
  std::vector<int32_t> faceMaterials;
  std::vector<uint32_t> faceGroups;
};

// tinyobjloader reads "s" and "mtllib" lines without telling the callbacks,
// so the text the parser has passed since the last face is read here for
// them, with the parser's own line rule (a line ends at "\n", "\r" or "\r\n").
class StatementScan {
 public:
  template <typename OnLine>
  static void Lines(const char* begin, const char* end, OnLine&& onLine) {
    while (begin < end) {
      const char* stop = begin;
      while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
      const char* text = begin;
      while (text < stop && (*text == ' ' || *text == '\t')) ++text;
      onLine(std::string_view(text, static_cast<size_t>(stop - text)));
      begin = stop;
      if (begin < end && *begin == '\r') ++begin;
      else if (begin < end) {
        ++begin;
        continue;
      }
      if (begin < end && *begin == '\n') ++begin;
    }
  }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text after a keyword and its blank, or nullopt when the line is not
// that statement.
std::optional<std::string_view> StatementArgument(std::string_view line, std::string_view keyword) {
  if (line.size() <= keyword.size() || line.substr(0, keyword.size()) != keyword || !IsBlank(line[keyword.size()]))
    return std::nullopt;
  std::string_view rest = line.substr(keyword.size() + 1);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  return rest;
}

// "s 4" smooths with the faces of group 4; "s off", "s 0" and anything
// that is not a positive number turn smoothing off, as the parser reads them.
std::optional<uint32_t> SmoothingGroupOf(std::string_view line) {
  std::optional<std::string_view> argument = StatementArgument(line, "s");
  if (!argument) return std::nullopt;
  if (argument->empty()) return std::nullopt;
  if (argument->starts_with("off")) return 0;
  const std::string digits(*argument);
  const long long group = std::strtoll(digits.c_str(), nullptr, 10);
  if (group <= 0 || group > std::numeric_limits<int>::max()) return 0;
  return static_cast<uint32_t>(group);
}

// The .mtl libraries a model names, found beside it as its images are, and
// read with tinyobjloader's material reader into the scene.
class MaterialLibraries {
 public:
  MaterialLibraries(SceneAppearance& scene) : scene_(scene) {}

  // "mtllib a.mtl b.mtl": a name with blanks in it is tried whole first.
  void Load(std::string_view names) {
    if (names.empty()) return;
    if (LoadOne(std::string(names), false)) return;
    size_t start = 0;
    while (start < names.size()) {
      size_t end = start;
      while (end < names.size() && !IsBlank(names[end])) ++end;
      if (end > start) LoadOne(std::string(names.substr(start, end - start)), true);
      start = end + 1;
    }
  }

  // The scene material of a "usemtl" name; one the libraries do not define
  // keeps its name without a colour, so writers can still name it.
  int32_t MaterialNamed(const std::string& name) {
    if (name.empty()) return -1;
    auto known = byName_.find(name);
    if (known != byName_.end()) return known->second;
    Material placeholder;
    placeholder.name = name;
    return Add(std::move(placeholder));
  }

 private:
  bool LoadOne(const std::string& named, bool warnWhenMissing) {
    if (!loaded_.insert(named).second) return true;
    const std::string path = FindTextureFile(scene_.modelFolder, named);
    std::ifstream in;
    if (!path.empty()) in.open(path, std::ios::binary);
    if (!in.is_open()) {
      loaded_.erase(named);
      if (warnWhenMissing && missing_.insert(named).second) Error("Material library %s not found\n", named.c_str());
      return false;
    }
    std::vector<tinyobj::material_t> materials;
    std::map<std::string, int> numbers;
    std::string warnings, errors;
    tinyobj::LoadMtl(&numbers, &materials, &in, &warnings, &errors);
    for (const tinyobj::material_t& m : materials) {
      // The parser ends every library with the material being built, which
      // is an unnamed one when the library names none: no "usemtl" reaches it.
      if (m.name.empty() || byName_.count(m.name)) continue;
      Add(Convert(m));
    }
    return true;
  }

  static Colour ColourOf(const tinyobj::real_t c[3]) {
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
  }
  static bool IsBlack(const tinyobj::real_t c[3]) { return c[0] == 0 && c[1] == 0 && c[2] == 0; }

  static Material Convert(const tinyobj::material_t& m) {
    Material out;
    out.name = m.name;
    out.diffuse = ColourOf(m.diffuse);
    // The parser gives black for a colour the library leaves out; black
    // ambient or specular light adds nothing, so it is no colour at all.
    if (!IsBlack(m.ambient)) out.ambient = ColourOf(m.ambient);
    if (!IsBlack(m.specular)) out.specular = ColourOf(m.specular);
    out.shininess = std::clamp(static_cast<float>(m.shininess) / 1000.0f, 0.0f, 1.0f);
    const double opacity = m.dissolve;
    out.opacity = opacity >= 0 && opacity <= 1 ? static_cast<float>(opacity) : 1.0f;
    if (!m.diffuse_texname.empty()) {
      TextureMap map;
      map.file = m.diffuse_texname;
      map.uScale = static_cast<float>(m.diffuse_texopt.scale[0]);
      map.vScale = static_cast<float>(m.diffuse_texopt.scale[1]);
      map.uOffset = static_cast<float>(m.diffuse_texopt.origin_offset[0]);
      map.vOffset = static_cast<float>(m.diffuse_texopt.origin_offset[1]);
      out.texture = std::move(map);
    }
    return out;
  }

  int32_t Add(Material material) {
    const int32_t index = static_cast<int32_t>(scene_.materials.size());
    byName_.emplace(material.name, index);
    scene_.materials.push_back(std::move(material));
    return index;
  }

  SceneAppearance& scene_;
  std::unordered_map<std::string, int32_t> byName_;
  std::set<std::string> loaded_;
  std::set<std::string> missing_;
};

struct ObjContents {
  ObjContents(SceneAppearance& scene, const MemoryBuffer& text) : libraries(scene), text_(text), scanned_(text.Position()) {}

  std::vector<Vec3> points;
  std::vector<std::array<float, 2>> uvs;
  std::vector<ObjObject> objects{1};
  MaterialLibraries libraries;
  // The material of the faces from here on, as "usemtl" named it.
  std::string materialName;
  int32_t material = -1;
  bool materialResolved = true;
  // The smoothing group of the faces from here on; none until an "s" line.
  std::optional<uint32_t> group;

  // Objects without faces are dropped at once, so the list holds no more
  // objects than the file has faces.
  void StartObject(std::optional<std::string> name) {
    if (objects.back().faceSizes.empty()) objects.pop_back();
    objects.push_back(ObjObject{});
    objects.back().name = std::move(name);
  }

  // 1-based, or counted back from the newest element when negative.
  static int Resolve(int index, size_t size) {
    const int64_t count = static_cast<int64_t>(size);
    int64_t resolved = index > 0 ? int64_t{index} - 1 : count + index;
    if (index == 0 || resolved < 0) return kAbsent;
    return resolved > std::numeric_limits<int>::max() ? kAbsent : static_cast<int>(resolved);
  }
  int Resolve(int index) const { return Resolve(index, points.size()); }

  // Reads the "s" and "mtllib" lines the parser passed since the last call.
  void CatchUp() {
    const char* now = text_.Position();
    StatementScan::Lines(scanned_, now, [&](std::string_view line) {
      if (std::optional<uint32_t> g = SmoothingGroupOf(line)) {
        group = *g;
      } else if (std::optional<std::string_view> names = StatementArgument(line, "mtllib")) {
        libraries.Load(*names);
        materialResolved = false;
      }
    });
    scanned_ = now;
  }

  int32_t CurrentMaterial() {
    if (!materialResolved) {
      material = libraries.MaterialNamed(materialName);
      materialResolved = true;
    }
    return material;
  }

 private:
  const MemoryBuffer& text_;
  const char* scanned_;
};

void OnVertex(void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
  static_cast<ObjContents*>(user)->points.push_back({x, y, z});
}

void OnTexcoord(void* user, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
  static_cast<ObjContents*>(user)->uvs.push_back({static_cast<float>(u), static_cast<float>(v)});
}

// A per-face or per-corner list that stays empty until its first entry.
template <typename T>
void PushLazy(std::vector<T>& list, size_t before, T value, T none) {
  if (value == none && list.empty()) return;
  list.resize(before, none);
  list.push_back(value);
}

void OnFace(void* user, tinyobj::index_t* indices, int count) {
  ObjContents& contents = *static_cast<ObjContents*>(user);
  contents.CatchUp();
  ObjObject& object = contents.objects.back();
  const size_t face = object.faceSizes.size();
  for (int k = 0; k < count; ++k) {
    const size_t corner = object.corners.size();
    object.corners.push_back(contents.Resolve(indices[k].vertex_index));
    const int uv = indices[k].texcoord_index == 0 ? kAbsent : ObjContents::Resolve(indices[k].texcoord_index, contents.uvs.size());
    PushLazy(object.cornerUvs, corner, uv, kAbsent);
  }
  object.faceSizes.push_back(count);
  PushLazy(object.faceMaterials, face, contents.CurrentMaterial(), int32_t{-1});
  if (contents.group) {
    object.faceGroups.resize(face, 0);
    object.faceGroups.push_back(*contents.group);
  } else if (!object.faceGroups.empty()) {
    object.faceGroups.push_back(0);
  }
  if (count >= 3) object.triangleCount += static_cast<uint64_t>(count - 2);
}

void OnUseMaterial(void* user, const char* name, int) {
  ObjContents& contents = *static_cast<ObjContents*>(user);
  contents.materialName = name;
  contents.materialResolved = false;
}

void OnGroup(void* user, const char** names, int count) {
  std::optional<std::string> name;
  for (int k = 0; k < count; ++k) {
    if (!name) name.emplace();
    else name->push_back(' ');
    name->append(names[k]);
  }
  static_cast<ObjContents*>(user)->StartObject(std::move(name));
}

void OnObject(void* user, const char* name) {
  std::optional<std::string> named;
  if (name[0] != '\0') named = name;
  static_cast<ObjContents*>(user)->StartObject(std::move(named));
}

// OBJ numbers its smoothing groups; the mesh keeps a word of group bits per
// triangle, two triangles smoothing together where they share a bit. The
// object's groups take the bits in the order they first appear, so up to 32
// groups keep apart exactly and more share bits only in turn.
class GroupBits {
 public:
  uint32_t Of(uint32_t group) {
    if (group == 0) return 0;
    auto [at, added] = bits_.emplace(group, 0u);
    if (added) at->second = uint32_t{1} << (bits_.size() - 1) % 32;
    return at->second;
  }

 private:
  std::unordered_map<uint32_t, uint32_t> bits_;
};

class ObjObjectIntake {
 public:
  ObjObjectIntake(const ObjContents& contents, InputRun& run, uint64_t splitBudget)
      : points_(contents.points), uvs_(contents.uvs), run_(run), splitBudget_(splitBudget) {}

  void Take(const ObjObject& source) {
    InputObject object;
    object.entry.index = run_.NextObjectIndex();
    object.name = source.name.value_or("");
    CleanObjectName(object.name);
    if (object.name.empty()) object.name = "raw_object";
    const uint64_t hint = std::min<uint64_t>(source.triangleCount, std::numeric_limits<uint32_t>::max());
    CreateObjectTables(object, static_cast<uint32_t>(hint));
    GroupBits groups;
    int triangle = 0;
    size_t first = 0;
    for (size_t f = 0; f < source.faceSizes.size(); ++f) {
      const size_t size = static_cast<size_t>(source.faceSizes[f]);
      std::span<const int> face(source.corners.data() + first, size);
      std::span<const int> faceUvs;
      if (first + size <= source.cornerUvs.size()) faceUvs = {source.cornerUvs.data() + first, size};
      first += size;
      TriangleLook look;
      if (f < source.faceMaterials.size()) look.material = source.faceMaterials[f];
      if (f < source.faceGroups.size()) {
        look.hasGroups = true;
        look.smoothingGroups = groups.Of(source.faceGroups[f]);
      } else if (!source.faceGroups.empty()) {
        look.hasGroups = true;
      }
      TakeFace(object, face, faceUvs, look, triangle);
    }
    run_.EndTriangles(object);
    if (object.triangleCount > 0) object.entry.name = object.name;
    run_.FinishInputObject(object);
  }

 private:
  // The face's triangles are numbered on from triangle, whether kept or not.
  void TakeFace(InputObject& object, std::span<const int> face, std::span<const int> faceUvs, TriangleLook& look,
                int& triangle) {
    if (face.size() < 3) return;
    const int produced = static_cast<int>(face.size()) - 2;
    const bool complete = std::all_of(face.begin(), face.end(), [&](int point) {
      return point != kAbsent && static_cast<size_t>(point) < points_.size();
    });
    if (!complete) {
      for (int k = 0; k < produced; ++k) run_.RejectInvalid(triangle++);
      return;
    }
    corners_.clear();
    for (int point : face) corners_.push_back(points_[static_cast<size_t>(point)]);
    // A face's UVs count only when every corner names one that is there.
    const bool hasUv = !faceUvs.empty() && std::all_of(faceUvs.begin(), faceUvs.end(), [&](int uv) {
      return uv != kAbsent && static_cast<size_t>(uv) < uvs_.size();
    });
    look.hasUv = hasUv;
    split_.clear();
    SplitPolygon(corners_, split_, splitBudget_);
    for (const CornerIndices& t : split_) {
      if (hasUv) {
        for (int k = 0; k < 3; ++k) {
          const std::array<float, 2>& uv = uvs_[static_cast<size_t>(faceUvs[static_cast<size_t>(t[k])])];
          look.uv[static_cast<size_t>(2 * k)] = uv[0];
          look.uv[static_cast<size_t>(2 * k + 1)] = uv[1];
        }
      }
      run_.TakeTriangle(object, triangle++, corners_[t[0]], corners_[t[1]], corners_[t[2]], &look);
    }
  }

  const std::vector<Vec3>& points_;
  const std::vector<std::array<float, 2>>& uvs_;
  InputRun& run_;
  uint64_t splitBudget_;
  std::vector<Vec3> corners_;
  std::vector<CornerIndices> split_;
};

}  // namespace

int ReadObjData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  std::span<const uint8_t> text(data, size);
  // A byte order mark would hide the keyword of the first line from the parser.
  if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) text = text.subspan(3);
  if (!LooksLikeObjText(text)) {
    Error("No Wavefront .OBJ File\n");
    return 1;
  }
  InputRun run(settings, sink);
  run.ParseFile([&] {
    MemoryBuffer buffer(text.data(), text.size());
    ObjContents contents(run.scene(), buffer);
    {
      std::istream stream(&buffer);
      tinyobj::callback_t callbacks;
      callbacks.vertex_cb = OnVertex;
      callbacks.texcoord_cb = OnTexcoord;
      callbacks.index_cb = OnFace;
      callbacks.usemtl_cb = OnUseMaterial;
      callbacks.group_cb = OnGroup;
      callbacks.object_cb = OnObject;
      std::string warnings, errors;
      // No material reader: "mtllib" is read beside the parser, which would
      // take the "\" of a Windows path for an escape.
      tinyobj::LoadObjWithCallback(stream, callbacks, &contents, nullptr, &warnings, &errors);
      contents.CatchUp();
    }
    // Generous for every real concave polygon, and linear in the file's size.
    const uint64_t splitBudget = (uint64_t{1} << 26) + 64 * uint64_t{text.size()};
    ObjObjectIntake intake(contents, run, splitBudget);
    for (const ObjObject& object : contents.objects) {
      if (!object.faceSizes.empty()) intake.Take(object);
    }
  });
  return 0;
}

int ReadObjFile(const Settings& settings, ObjectSink& sink) { return ReadInputFile(settings, sink, ReadObjData); }

}  // namespace zorvex
