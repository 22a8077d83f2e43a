#include "formats/gltf/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "core/console.h"
#include "formats/object_name.h"
#include "formats/winding_normals.h"

namespace zorvex {

namespace {

struct Float3 {
  float v[3];
  bool operator==(const Float3& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

Float3 ToFloat3(const Vec3& p) {
  return {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}};
}

bool IsZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The vertices of one primitive: a mesh vertex is split only where its
// corners get different normals (as floats, which is what the file holds).
struct SplitVertices {
  std::vector<Float3> positions;
  std::vector<Float3> normals;
  std::vector<int32_t> next;      // the next split vertex of the same mesh vertex, -1 ends
  std::vector<int32_t> first;     // per mesh vertex its first split vertex, -1 none
  std::vector<uint32_t> indices;  // three per triangle

  uint32_t FindOrAdd(int meshVertex, const Float3& position, const Float3& normal) {
    int32_t* link = &first[static_cast<size_t>(meshVertex)];
    while (*link >= 0) {
      if (normals[static_cast<size_t>(*link)] == normal) return static_cast<uint32_t>(*link);
      link = &next[static_cast<size_t>(*link)];
    }
    // link may point into next, which the push below can move.
    int32_t added = static_cast<int32_t>(positions.size());
    *link = added;
    positions.push_back(position);
    normals.push_back(normal);
    next.push_back(-1);
    return static_cast<uint32_t>(added);
  }
};

// Appends the bytes as a buffer view of their own, starting on a 4-byte
// boundary as every accessor's component type needs; returns its index.
int AddBufferView(tinygltf::Model& model, const void* data, size_t size, int target) {
  std::vector<unsigned char>& buffer = model.buffers[0].data;
  buffer.resize((buffer.size() + 3) & ~size_t{3});
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = size;
  view.target = target;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), bytes, bytes + size);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = 0;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

int AddVec3Accessor(tinygltf::Model& model, const std::vector<Float3>& items) {
  int view = AddBufferView(model, items.data(), items.size() * sizeof(Float3), TINYGLTF_TARGET_ARRAY_BUFFER);
  return AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, items.size());
}

// Unsigned 16-bit indices while every vertex number fits below 65535, which
// glTF keeps back as the primitive restart value; 32-bit beyond.
int AddIndexAccessor(tinygltf::Model& model, const std::vector<uint32_t>& indices, size_t vertexCount) {
  int view;
  int componentType;
  if (vertexCount <= std::numeric_limits<uint16_t>::max()) {
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    view = AddBufferView(model, narrow.data(), narrow.size() * sizeof(uint16_t),
                         TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  } else {
    view = AddBufferView(model, indices.data(), indices.size() * sizeof(uint32_t),
                         TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  return AddAccessor(model, view, componentType, TINYGLTF_TYPE_SCALAR, indices.size());
}

}  // namespace

GlbWriter::GlbWriter(const std::string& sceneName) : model_(std::make_unique<tinygltf::Model>()) {
  model_->asset.version = "2.0";
  model_->asset.generator = "zorvex";
  // Viewers open the default scene, so a file without objects still has one
  // (empty) to open.
  model_->scenes.emplace_back();
  model_->scenes[0].name = sceneName;
  model_->defaultScene = 0;
  model_->buffers.emplace_back();
}

GlbWriter::~GlbWriter() = default;

void GlbWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  tinygltf::Model& model = *model_;
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int count = triangles.Count();

  if (!FitsSinglePrecision(object)) return;
  tinygltf::Node node;
  node.name = SanitizedName(object.entry);
  // A mesh needs a primitive and a primitive at least one vertex, so an
  // object without triangles stays a node of its name alone.
  if (count > 0) {
    SplitVertices split;
    split.first.assign(static_cast<size_t>(vertices.Count()), -1);
    split.indices.reserve(static_cast<size_t>(count) * 3);
    const WindingCornerNormals cornerNormals(vertices, triangles, settings.smoothAngle.value);
    for (int t = 0; t < count; ++t) {
      if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
      const IndexTriple& corners = triangles.Vertices(t);
      Vec3 normals[3];
      cornerNormals.Corners(t, normals);
      for (int k = 0; k < 3; ++k) {
        // glTF wants unit normals; opposite neighbours can sum to nothing,
        // and corners welded together leave no face normal either.
        if (IsZero(normals[k])) normals[k] = WindingFaceNormal(vertices, corners);
        if (IsZero(normals[k])) normals[k] = {0, 0, 1};
        split.indices.push_back(
            split.FindOrAdd(corners[k], ToFloat3(vertices.At(corners[k])), ToFloat3(normals[k])));
      }
    }

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    int position = AddVec3Accessor(model, split.positions);
    Float3 low = split.positions[0], high = split.positions[0];
    for (const Float3& p : split.positions) {
      for (int axis = 0; axis < 3; ++axis) {
        low.v[axis] = std::min(low.v[axis], p.v[axis]);
        high.v[axis] = std::max(high.v[axis], p.v[axis]);
      }
    }
    model.accessors[static_cast<size_t>(position)].minValues.assign(low.v, low.v + 3);
    model.accessors[static_cast<size_t>(position)].maxValues.assign(high.v, high.v + 3);
    primitive.attributes["POSITION"] = position;
    primitive.attributes["NORMAL"] = AddVec3Accessor(model, split.normals);
    primitive.indices = AddIndexAccessor(model, split.indices, split.positions.size());

    tinygltf::Mesh mesh;
    mesh.name = node.name;
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    node.mesh = static_cast<int>(model.meshes.size() - 1);
  }
  model.nodes.push_back(node);
  model.scenes[0].nodes.push_back(static_cast<int>(model.nodes.size() - 1));
}

void GlbWriter::WriteTrailer() {
  tinygltf::Model& model = *model_;
  // A buffer must hold at least one byte, so a file without triangles has none.
  if (model.buffers[0].data.empty()) model.buffers.clear();
  std::ostringstream bytes;
  tinygltf::TinyGLTF gltf;
  gltf.WriteGltfSceneToStream(&model, bytes, false, true);
  const std::string glb = std::move(bytes).str();
  out_.Bytes(glb.data(), glb.size());
}

std::unique_ptr<Writer> MakeGlbWriter(const WriterSetup& setup) {
  return std::make_unique<GlbWriter>(setup.parts.base);
}

}  // namespace zorvex
