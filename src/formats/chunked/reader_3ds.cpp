#include "formats/chunked/reader_3ds.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "core/console.h"
#include "formats/byte_reader.h"
#include "formats/chunked/chunk_reading.h"
#include "formats/chunked/chunk_tree_3ds.h"
#include "formats/chunked/chunks_3ds.h"
#include "formats/chunked/keyframer_3ds.h"
#include "formats/chunked/materials_3ds.h"
#include "formats/input_run.h"

namespace zorvex {

namespace {

using namespace chunks3ds;

constexpr size_t kNameLimit = 80;
constexpr size_t kMaterialNameLimit = 1024;

struct Face {
  uint16_t a, b, c;
};

using Uv = std::array<float, 2>;

// What the sub-chunks of a face array give its faces.
struct FaceLooks {
  std::optional<std::vector<int32_t>> materials;
  std::optional<std::vector<uint32_t>> groups;
};

class Reader3ds {
 public:
  Reader3ds(const uint8_t* data, size_t size, InputRun& run) : tree_(data, size), run_(run) {}

  bool ReadChunkHeader(uint64_t pos, ChunkHeader& h) const { return tree_.ReadChunkHeader(pos, h); }

  // The materials, and the node tree of the keyframer, before any object:
  // a file may store its materials and its keyframer after the objects,
  // and the writers want the scene whole when they open.
  void ReadScene(const ChunkHeader& main) {
    std::vector<NamedObject3ds> objects;
    SceneAppearance& scene = run_.scene();
    tree_.WalkChildren(main, [&](const ChunkHeader& c) {
      if (c.id != kEditor) return;
      tree_.WalkChildren(c, [&](const ChunkHeader& e) {
        if (e.id == kMaterial) scene.materials.push_back(ReadMaterial3ds(tree_, e));
        if (e.id == kNamedObject) objects.push_back(ReadObjectFrame(e, static_cast<int>(objects.size())));
      });
    });
    for (size_t k = 0; k < scene.materials.size(); ++k) {
      materialIndex_.emplace(scene.materials[k].name, static_cast<int32_t>(k));
    }
    std::vector<SceneNode> nodes;
    tree_.WalkChildren(main, [&](const ChunkHeader& c) {
      if (c.id == kKeyframer && nodes.empty()) nodes = ReadKeyframer3ds(tree_, c, objects);
    });
    run_.TakeNodes(std::move(nodes));
  }

  void WalkMainChunk(const ChunkHeader& main) {
    run_.ParseFile([&] {
      tree_.WalkChildren(main, [&](const ChunkHeader& c) {
        if (c.id == kEditor) WalkEditorChunk(c);
      });
    });
  }

 private:
  // What the keyframer needs of a named object; the objects are numbered in
  // the order the walk of the objects meets them.
  NamedObject3ds ReadObjectFrame(const ChunkHeader& chunk, int index) const {
    NamedObject3ds object;
    ByteReader body = tree_.Body(chunk);
    object.name = ReadChunkString(body, kNameLimit);
    object.index = index;
    Matrix4Identity(object.meshMatrix);
    tree_.WalkChildren(body.Position(), chunk, [&](const ChunkHeader& c) {
      if (c.id != kTriangleMesh) return;
      object.hasMesh = false;
      tree_.WalkChildren(c, [&](const ChunkHeader& m) {
        if (m.id == kFaceArray) object.hasMesh = true;
        if (m.id == kMeshMatrix) ReadMatrixRows(m, object.meshMatrix);
      });
    });
    return object;
  }

  void WalkEditorChunk(const ChunkHeader& editor) {
    tree_.WalkChildren(editor, [&](const ChunkHeader& c) {
      if (c.id == kNamedObject) ReadNamedObject(c);
    });
  }

  void ReadNamedObject(const ChunkHeader& chunk) {
    ByteReader body = tree_.Body(chunk);
    InputObject object;
    // A name without its zero byte ends after 80 bytes or at the chunk's end,
    // and the children start right after what was read.
    object.name = ReadChunkString(body, kNameLimit);
    CleanObjectName(object.name);
    object.entry.name = object.name;
    object.entry.index = run_.NextObjectIndex();
    Error("Working on: %s\n", object.name.c_str());
    tree_.WalkChildren(body.Position(), chunk, [&](const ChunkHeader& c) {
      if (c.id == kTriangleMesh) ReadTriangleMesh(c, object);
    });
    run_.FinishInputObject(object);
  }

  void ReadTriangleMesh(const ChunkHeader& mesh, InputObject& object) {
    std::optional<std::vector<Vec3>> points;
    std::optional<std::vector<Face>> faces;
    std::optional<std::vector<Uv>> uvs;
    FaceLooks looks;
    tree_.WalkChildren(mesh, [&](const ChunkHeader& c) {
      if (c.id == kPointArray) points = ReadPointArray(c);
      if (c.id == kFaceArray) {
        faces = ReadFaceArray(c);
        looks = ReadFaceLooks(c, faces->size());
      }
      if (c.id == kTextureCoordinates) uvs = ReadTextureCoordinates(c);
      if (c.id == kMeshMatrix) ReadMeshMatrix(c, object);
    });
    if (!faces) {
      object.mesh.reset();
      object.accepted.clear();
      object.vertexCount = 0;
      object.triangleCount = 0;
      object.entry.triangleCount = 0;
      return;
    }
    const size_t pointCount = points ? points->size() : 0;
    // The coordinates belong to the points one for one; a list of another
    // length cannot say which point a pair is for.
    if (uvs && uvs->size() != pointCount) uvs.reset();
    const bool withLooks = uvs || looks.materials || looks.groups;
    CreateObjectTables(object, static_cast<uint32_t>(pointCount));
    const unsigned n = static_cast<unsigned>(faces->size());
    TriangleLook look;
    for (unsigned i = 0; i < n; ++i) {
      ShowProgress(i, n);
      const Face& f = (*faces)[i];
      if (f.a >= pointCount || f.b >= pointCount || f.c >= pointCount) {
        run_.RejectInvalid(static_cast<int>(i));
        continue;
      }
      if (withLooks) {
        if (looks.materials) look.material = (*looks.materials)[i];
        if (uvs) {
          look.hasUv = true;
          const Uv* corner[3] = {&(*uvs)[f.a], &(*uvs)[f.b], &(*uvs)[f.c]};
          for (int k = 0; k < 3; ++k) {
            look.uv[static_cast<size_t>(2 * k)] = (*corner[k])[0];
            look.uv[static_cast<size_t>(2 * k + 1)] = (*corner[k])[1];
          }
        }
        if (looks.groups) {
          look.hasGroups = true;
          look.smoothingGroups = (*looks.groups)[i];
        }
      }
      run_.TakeTriangle(object, static_cast<int>(i), (*points)[f.a], (*points)[f.b], (*points)[f.c],
                        withLooks ? &look : nullptr);
    }
    run_.EndTriangles(object);
  }

  std::vector<Vec3> ReadPointArray(const ChunkHeader& chunk) const {
    return ReadCountedArray<Vec3>(tree_.Body(chunk), ByteOrder::kLittleEndian, 12, [](ByteReader& body, Vec3& p) {
      float x, y, z;
      body.ReadF32LE(x);
      body.ReadF32LE(y);
      body.ReadF32LE(z);
      p = {x, y, z};
    });
  }

  // The face flags are read past and not used.
  std::vector<Face> ReadFaceArray(const ChunkHeader& chunk) const {
    return ReadCountedArray<Face>(tree_.Body(chunk), ByteOrder::kLittleEndian, 8, [](ByteReader& body, Face& f) {
      body.ReadU16LE(f.a);
      body.ReadU16LE(f.b);
      body.ReadU16LE(f.c);
      body.Skip(2);
    });
  }

  // The sub-chunks after the faces: the faces of each material, and each
  // face's smoothing groups. Only a face list that is there whole is
  // followed by them.
  FaceLooks ReadFaceLooks(const ChunkHeader& chunk, size_t faceCount) const {
    FaceLooks looks;
    ByteReader body = tree_.Body(chunk);
    uint16_t declared;
    if (!body.ReadU16LE(declared) || declared != faceCount) return looks;
    body.Skip(8 * uint64_t{declared});
    tree_.WalkChildren(body.Position(), chunk, [&](const ChunkHeader& c) {
      if (c.id == kFaceMaterials) ReadFaceMaterials(c, faceCount, looks);
      if (c.id == kSmoothingGroups) ReadSmoothingGroups(c, faceCount, looks);
    });
    return looks;
  }

  // A material the file does not define leaves its faces with none; a face
  // number beyond the faces is passed over.
  void ReadFaceMaterials(const ChunkHeader& chunk, size_t faceCount, FaceLooks& looks) const {
    ByteReader body = tree_.Body(chunk);
    const std::string name = ReadChunkString(body, kMaterialNameLimit);
    auto found = materialIndex_.find(name);
    const int32_t material = found == materialIndex_.end() ? -1 : found->second;
    uint16_t n;
    if (!body.ReadU16LE(n)) return;
    if (!looks.materials) looks.materials.emplace(faceCount, -1);
    uint16_t face;
    for (unsigned k = 0; k < n && body.ReadU16LE(face); ++k) {
      if (face < faceCount) (*looks.materials)[face] = material;
    }
  }

  // One word per face; faces past a short list have none.
  void ReadSmoothingGroups(const ChunkHeader& chunk, size_t faceCount, FaceLooks& looks) const {
    ByteReader body = tree_.Body(chunk);
    looks.groups.emplace(faceCount, 0);
    uint32_t word;
    for (size_t i = 0; i < faceCount && body.ReadU32LE(word); ++i) (*looks.groups)[i] = word;
  }

  // A coordinate that is not a number would poison a writer's file; it
  // becomes 0.
  std::vector<Uv> ReadTextureCoordinates(const ChunkHeader& chunk) const {
    ByteReader body = tree_.Body(chunk);
    uint16_t declared = 0;
    body.ReadU16LE(declared);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(declared, body.Remaining() / 8));
    std::vector<Uv> uvs(n);
    for (Uv& uv : uvs) {
      for (float& v : uv) {
        body.ReadF32LE(v);
        if (!std::isfinite(v)) v = 0;
      }
    }
    return uvs;
  }

  // Identity first, so that a matrix cut short keeps the identity's rest.
  void ReadMatrixRows(const ChunkHeader& chunk, Matrix4& matrix) const {
    ByteReader body = tree_.Body(chunk);
    Matrix4Identity(matrix);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 3; ++col) {
        float v;
        if (!body.ReadF32LE(v)) return;
        matrix.m[4 * row + col] = v;
      }
    }
  }

  // Kept in the object's record as read; where the object is drawn comes
  // from the keyframer, and the points are used as stored.
  void ReadMeshMatrix(const ChunkHeader& chunk, InputObject& object) const { ReadMatrixRows(chunk, object.matrix); }

  ChunkTree3ds tree_;
  InputRun& run_;
  // The first material of each name, as the face lists name them.
  std::map<std::string, int32_t> materialIndex_;
};

}  // namespace

int Read3dsData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink) {
  InputRun run(settings, sink);
  Reader3ds reader(data, size, run);
  ChunkHeader main;
  if (!reader.ReadChunkHeader(0, main) || main.id != kMain) {
    Error("No .3DS File\n");
    return 1;
  }
  reader.ReadScene(main);
  reader.WalkMainChunk(main);
  return 0;
}

int Read3dsFile(const Settings& settings, ObjectSink& sink) { return ReadInputFile(settings, sink, Read3dsData); }

}  // namespace zorvex
