#include "formats/obj/obj_reader.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <istream>
#include <limits>
#include <optional>
#include <span>
#include <streambuf>
#include <type_traits>
#include <string>
#include <vector>

#include "core/console.h"
#include "formats/input_run.h"
#include "formats/ear_clipping.h"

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
};

struct ObjContents {
  std::vector<Vec3> points;
  std::vector<ObjObject> objects{1};

  // Objects without faces are dropped at once, so the list holds no more
  // objects than the file has faces.
  void StartObject(std::optional<std::string> name) {
    if (objects.back().faceSizes.empty()) objects.pop_back();
    objects.push_back(ObjObject{});
    objects.back().name = std::move(name);
  }

  // 1-based, or counted back from the newest point when negative.
  int Resolve(int index) const {
    const int64_t count = static_cast<int64_t>(points.size());
    int64_t resolved = index > 0 ? int64_t{index} - 1 : count + index;
    if (index == 0 || resolved < 0) return kAbsent;
    return resolved > std::numeric_limits<int>::max() ? kAbsent : static_cast<int>(resolved);
  }
};

void OnVertex(void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
  static_cast<ObjContents*>(user)->points.push_back({x, y, z});
}

void OnFace(void* user, tinyobj::index_t* indices, int count) {
  ObjContents& contents = *static_cast<ObjContents*>(user);
  ObjObject& object = contents.objects.back();
  for (int k = 0; k < count; ++k) object.corners.push_back(contents.Resolve(indices[k].vertex_index));
  object.faceSizes.push_back(count);
  if (count >= 3) object.triangleCount += static_cast<uint64_t>(count - 2);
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

class ObjObjectIntake {
 public:
  ObjObjectIntake(const ObjContents& contents, InputRun& run, uint64_t splitBudget)
      : points_(contents.points), run_(run), splitBudget_(splitBudget) {}

  void Take(const ObjObject& source) {
    InputObject object;
    object.entry.index = run_.NextObjectIndex();
    object.name = source.name.value_or("");
    CleanObjectName(object.name);
    if (object.name.empty()) object.name = "raw_object";
    const uint64_t hint = std::min<uint64_t>(source.triangleCount, std::numeric_limits<uint32_t>::max());
    CreateObjectTables(object, static_cast<uint32_t>(hint));
    int triangle = 0;
    size_t first = 0;
    for (int size : source.faceSizes) {
      std::span<const int> face(source.corners.data() + first, static_cast<size_t>(size));
      first += static_cast<size_t>(size);
      TakeFace(object, face, triangle);
    }
    run_.EndTriangles(object);
    if (object.triangleCount > 0) object.entry.name = object.name;
    run_.FinishInputObject(object);
  }

 private:
  // The face's triangles are numbered on from triangle, whether kept or not.
  void TakeFace(InputObject& object, std::span<const int> face, int& triangle) {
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
    split_.clear();
    SplitPolygon(corners_, split_, splitBudget_);
    for (const CornerIndices& t : split_) run_.TakeTriangle(object, triangle++, corners_[t[0]], corners_[t[1]], corners_[t[2]]);
  }

  const std::vector<Vec3>& points_;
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
    ObjContents contents;
    {
      MemoryBuffer buffer(text.data(), text.size());
      std::istream stream(&buffer);
      tinyobj::callback_t callbacks;
      callbacks.vertex_cb = OnVertex;
      callbacks.index_cb = OnFace;
      callbacks.group_cb = OnGroup;
      callbacks.object_cb = OnObject;
      std::string warnings, errors;
      tinyobj::LoadObjWithCallback(stream, callbacks, &contents, nullptr, &warnings, &errors);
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
