#include "formats/gltf/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <vector>

#include "core/console.h"
#include "formats/gltf/embedded_image.h"
#include "formats/object_name.h"
#include "formats/texture_files.h"
#include "formats/winding_normals.h"
#include "process/normals.h"

namespace zorvex {

namespace {

struct Float3 {
  float v[3];
  bool operator==(const Float3 &o) const {
    return std::memcmp(v, o.v, sizeof v) == 0;
  }
};

struct Float2 {
  float v[2];
  bool operator==(const Float2 &o) const {
    return std::memcmp(v, o.v, sizeof v) == 0;
  }
};

Float3 ToFloat3(const Vec3 &p) {
  return {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}};
}

bool IsZero(const Vec3 &v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

float Clamp01(float v) {
  return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
}

// Light grey (0.8 as displays show it): what a model without materials is
// drawn in, instead of glTF's default of a fully metallic surface that
// renders nearly black without an environment.
constexpr Colour kPlainGrey = {0.8f, 0.8f, 0.8f};

// The vertices of one primitive: a mesh vertex is split only where its
// corners get different normals or texture coordinates (as floats, which is
// what the file holds).
struct SplitVertices {
  std::vector<Float3> positions;
  std::vector<Float3> normals;
  std::vector<Float2> uvs;        // kept only when the primitive has UVs
  std::vector<int32_t> next;      // the next split vertex of the same mesh vertex, -1 ends
  std::vector<uint32_t> indices;  // three per triangle

  uint32_t FindOrAdd(std::vector<int32_t> &first, int meshVertex, const Float3 &position, const Float3 &normal,
                     const Float2 &uv) {
    int32_t *link = &first[static_cast<size_t>(meshVertex)];
    while (*link >= 0) {
      size_t at = static_cast<size_t>(*link);
      if (normals[at] == normal && uvs[at] == uv) return static_cast<uint32_t>(*link);
      link = &next[at];
    }
    // link may point into next, which the push below can move.
    int32_t added = static_cast<int32_t>(positions.size());
    *link = added;
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    next.push_back(-1);
    return static_cast<uint32_t>(added);
  }
};

// Appends the bytes as a buffer view of their own, starting on a 4-byte
// boundary as every accessor's component type needs; returns its index.
int AddBufferView(tinygltf::Model &model, const void *data, size_t size, int target) {
  std::vector<unsigned char> &buffer = model.buffers[0].data;
  buffer.resize((buffer.size() + 3) & ~size_t{3});
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = size;
  view.target = target;
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  buffer.insert(buffer.end(), bytes, bytes + size);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

int AddAccessor(tinygltf::Model &model, int view, int componentType, int type, size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = 0;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

int AddVec3Accessor(tinygltf::Model &model, const std::vector<Float3> &items) {
  int view = AddBufferView(model, items.data(), items.size() * sizeof(Float3), TINYGLTF_TARGET_ARRAY_BUFFER);
  return AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, items.size());
}

int AddVec2Accessor(tinygltf::Model &model, const std::vector<Float2> &items) {
  int view = AddBufferView(model, items.data(), items.size() * sizeof(Float2), TINYGLTF_TARGET_ARRAY_BUFFER);
  return AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, items.size());
}

// Unsigned 16-bit indices while every vertex number fits below 65535, which
// glTF keeps back as the primitive restart value; 32-bit beyond.
int AddIndexAccessor(tinygltf::Model &model, const std::vector<uint32_t> &indices, size_t vertexCount) {
  int view;
  int componentType;
  if (vertexCount <= std::numeric_limits<uint16_t>::max()) {
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    view = AddBufferView(model, narrow.data(), narrow.size() * sizeof(uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  } else {
    view =
        AddBufferView(model, indices.data(), indices.size() * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  return AddAccessor(model, view, componentType, TINYGLTF_TYPE_SCALAR, indices.size());
}

// glTF names are JSON strings and must be UTF-8; a 1990s file's names are
// in whatever code page its author used, so only printable ASCII is kept.
std::string AsciiName(const std::string &name) {
  std::string clean = name;
  for (char &c : clean) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) c = '_';
  }
  return clean;
}

bool IsIdentity(const Matrix4 &m) {
  for (int i = 0; i < 16; ++i) {
    if (m.m[i] != (i % 5 == 0 ? 1.0 : 0.0)) return false;
  }
  return true;
}

// Whether hanging node `child` below `parent` keeps the tree a tree.
bool ParentIsSafe(const std::vector<SceneNode> &nodes, int child, int parent) {
  const int count = static_cast<int>(nodes.size());
  for (int at = parent, steps = 0; at >= 0; at = nodes[static_cast<size_t>(at)].parent, ++steps) {
    if (at >= count || at == child || steps > count) return false;
  }
  return true;
}

// (u, v) of a corner as glTF reads it: the material's map scale and offset
// applied (u * scale + offset), then v turned over, since glTF's images
// start at the top row and the models' at the bottom.
Float2 TexCoordOf(const ObjectAppearance &look, int t, int32_t vertex, const TextureMap *map) {
  const float *uv = look.UvAt(t, vertex);
  float u = uv ? uv[0] : 0, v = uv ? uv[1] : 0;
  if (map) {
    u = u * map->uScale + map->uOffset;
    v = v * map->vScale + map->vOffset;
  }
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  return {{u, 1 - v}};
}

bool HasUv(const ObjectAppearance &look, int t) {
  return !look.uvs.empty() && look.uvCorners[static_cast<size_t>(t)][0] >= 0;
}

}  // namespace

float SrgbToLinear(float c) {
  c = Clamp01(c);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

GlbWriter::GlbWriter(const std::string &sceneName, const SceneAppearance *scene)
    : model_(std::make_unique<tinygltf::Model>()), scene_(scene) {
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

int GlbWriter::PlainMaterial() {
  if (plainMaterial_ >= 0) return plainMaterial_;
  tinygltf::Material material;
  material.name = "plain";
  float grey = SrgbToLinear(kPlainGrey.r);
  material.pbrMetallicRoughness.baseColorFactor = {grey, grey, grey, 1};
  material.pbrMetallicRoughness.metallicFactor = 0;
  material.pbrMetallicRoughness.roughnessFactor = 1;
  model_->materials.push_back(material);
  plainMaterial_ = static_cast<int>(model_->materials.size() - 1);
  return plainMaterial_;
}

int GlbWriter::MaterialFor(int index, const SceneAppearance &scene) {
  if (index < 0 || static_cast<size_t>(index) >= scene.materials.size()) return PlainMaterial();
  auto found = materials_.find(index);
  if (found != materials_.end()) return found->second;
  const Material &source = scene.materials[static_cast<size_t>(index)];
  tinygltf::Material material;
  material.name = AsciiName(source.name);
  tinygltf::PbrMetallicRoughness &pbr = material.pbrMetallicRoughness;
  const float opacity = Clamp01(source.opacity);
  int texture = -1;
  if (source.texture && !source.texture->file.empty()) texture = TextureFor(source.texture->file, scene.modelFolder);
  if (texture >= 0) {
    // The image is the surface's colour, as in the programs these models
    // come from; the diffuse colour stands in only where the image is missing.
    pbr.baseColorFactor = {1, 1, 1, opacity};
    pbr.baseColorTexture.index = texture;
  } else {
    const Colour c = source.diffuse.value_or(kPlainGrey);
    pbr.baseColorFactor = {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), opacity};
  }
  pbr.metallicFactor = 0;
  pbr.roughnessFactor = source.shininess ? 1 - Clamp01(*source.shininess) : 1;
  if (opacity < 1) material.alphaMode = "BLEND";
  material.doubleSided = source.twoSided;
  model_->materials.push_back(material);
  const int added = static_cast<int>(model_->materials.size() - 1);
  materials_[index] = added;
  return added;
}

int GlbWriter::TextureFor(const std::string &named, const std::string &modelFolder) {
  const std::string path = FindTextureFile(modelFolder, named);
  // A name that leads nowhere is remembered by itself, so each one is
  // reported once.
  const std::string key = path.empty() ? "?" + named : path;
  auto found = textures_.find(key);
  if (found != textures_.end()) return found->second;
  int texture = -1;
  EmbeddedImage image;
  std::string why;
  if (path.empty()) {
    Error("Texture image not found: %s\n", named.c_str());
  } else if (!LoadEmbeddedImage(path, image, why)) {
    Error("Texture image not readable (%s): %s\n", why.c_str(), path.c_str());
  } else {
    tinygltf::Model &model = *model_;
    tinygltf::Image entry;
    entry.name = AsciiName(std::filesystem::path(path).filename().string());
    entry.mimeType = image.mimeType;
    entry.bufferView = AddBufferView(model, image.bytes.data(), image.bytes.size(), 0);
    model.images.push_back(entry);
    tinygltf::Texture item;
    item.source = static_cast<int>(model.images.size() - 1);
    model.textures.push_back(item);
    texture = static_cast<int>(model.textures.size() - 1);
  }
  textures_[key] = texture;
  return texture;
}

void GlbWriter::WriteBody(ObjectData &object, const Settings &settings, bool verbose) {
  if (!FitsSinglePrecision(object)) return;
  static const ObjectAppearance kNoLook;
  static const SceneAppearance kNoScene;
  if (object.scene) scene_ = object.scene;
  const ObjectAppearance &look = object.appearance ? *object.appearance : kNoLook;
  const SceneAppearance &scene = scene_ ? *scene_ : kNoScene;
  tinygltf::Model &model = *model_;
  const VertexTable &vertices = object.vertices;
  const TriangleTable &triangles = object.triangles;
  const int count = triangles.Count();

  WrittenObject written{SanitizedName(object.entry), object.entry.index, -1};
  // A mesh needs a primitive and a primitive at least one vertex, so an
  // object without triangles stays a node of its name alone.
  if (count > 0) {
    // One primitive per glTF material, in the order the triangles first wear
    // them.
    std::vector<int> materialOfPrimitive;
    std::vector<bool> uvsOfPrimitive;
    std::vector<int> primitiveOf(static_cast<size_t>(count));
    std::map<int, int> primitiveOfMaterial;
    for (int t = 0; t < count; ++t) {
      const int material = MaterialFor(look.MaterialOf(t), scene);
      auto [at, added] = primitiveOfMaterial.emplace(material, static_cast<int>(materialOfPrimitive.size()));
      if (added) {
        materialOfPrimitive.push_back(material);
        uvsOfPrimitive.push_back(false);
      }
      primitiveOf[static_cast<size_t>(t)] = at->second;
      if (HasUv(look, t)) uvsOfPrimitive[static_cast<size_t>(at->second)] = true;
    }
    // The triangles of each primitive, grouped by a counting sort.
    const size_t primitiveCount = materialOfPrimitive.size();
    std::vector<int> start(primitiveCount + 1, 0);
    for (int p : primitiveOf) ++start[static_cast<size_t>(p) + 1];
    for (size_t p = 0; p < primitiveCount; ++p) start[p + 1] += start[p];
    std::vector<int> order(static_cast<size_t>(count));
    {
      std::vector<int> fill(start.begin(), start.end() - 1);
      for (int t = 0; t < count; ++t)
        order[static_cast<size_t>(fill[static_cast<size_t>(primitiveOf[static_cast<size_t>(t)])]++)] = t;
    }

    const WindingCornerNormals cornerNormals(vertices, triangles, settings.smoothAngle.value,
                                             SmoothingGroupsToHonour(&look, settings));
    std::vector<int32_t> first(static_cast<size_t>(vertices.Count()), -1);
    tinygltf::Mesh mesh;
    mesh.name = written.name;
    int done = 0;
    for (size_t p = 0; p < primitiveCount; ++p) {
      SplitVertices split;
      split.indices.reserve(static_cast<size_t>(start[p + 1] - start[p]) * 3);
      for (int i = start[p]; i < start[p + 1]; ++i) {
        const int t = order[static_cast<size_t>(i)];
        if (verbose) ShowProgress(static_cast<unsigned>(done++), static_cast<unsigned>(count));
        const IndexTriple &corners = triangles.Vertices(t);
        const int source = look.MaterialOf(t);
        const TextureMap *map = nullptr;
        if (source >= 0 && static_cast<size_t>(source) < scene.materials.size()) {
          const std::optional<TextureMap> &texture = scene.materials[static_cast<size_t>(source)].texture;
          if (texture) map = &*texture;
        }
        Vec3 normals[3];
        cornerNormals.Corners(t, normals);
        for (int k = 0; k < 3; ++k) {
          // glTF wants unit normals; opposite neighbours can sum to nothing,
          // and corners welded together leave no face normal either.
          if (IsZero(normals[k])) normals[k] = WindingFaceNormal(vertices, corners);
          if (IsZero(normals[k])) normals[k] = {0, 0, 1};
          const Float2 uv = uvsOfPrimitive[p] ? TexCoordOf(look, t, corners[k], map) : Float2{{0, 0}};
          split.indices.push_back(
              split.FindOrAdd(first, corners[k], ToFloat3(vertices.At(corners[k])), ToFloat3(normals[k]), uv));
        }
      }
      // The next primitive numbers its vertices afresh.
      for (int i = start[p]; i < start[p + 1]; ++i) {
        for (int32_t v : triangles.Vertices(order[static_cast<size_t>(i)])) first[static_cast<size_t>(v)] = -1;
      }

      tinygltf::Primitive primitive;
      primitive.mode = TINYGLTF_MODE_TRIANGLES;
      primitive.material = materialOfPrimitive[p];
      int position = AddVec3Accessor(model, split.positions);
      Float3 low = split.positions[0], high = split.positions[0];
      for (const Float3 &point : split.positions) {
        for (int axis = 0; axis < 3; ++axis) {
          low.v[axis] = std::min(low.v[axis], point.v[axis]);
          high.v[axis] = std::max(high.v[axis], point.v[axis]);
        }
      }
      model.accessors[static_cast<size_t>(position)].minValues.assign(low.v, low.v + 3);
      model.accessors[static_cast<size_t>(position)].maxValues.assign(high.v, high.v + 3);
      primitive.attributes["POSITION"] = position;
      primitive.attributes["NORMAL"] = AddVec3Accessor(model, split.normals);
      if (uvsOfPrimitive[p]) primitive.attributes["TEXCOORD_0"] = AddVec2Accessor(model, split.uvs);
      primitive.indices = AddIndexAccessor(model, split.indices, split.positions.size());
      mesh.primitives.push_back(primitive);
    }
    model.meshes.push_back(mesh);
    written.mesh = static_cast<int>(model.meshes.size() - 1);
  }
  objects_.push_back(written);
}

void GlbWriter::AddNodes() {
  tinygltf::Model &model = *model_;
  std::vector<int> &roots = model.scenes[0].nodes;
  std::vector<bool> drawn(objects_.size(), false);
  if (scene_ && !scene_->nodes.empty()) {
    const std::vector<SceneNode> &tree = scene_->nodes;
    std::map<int, size_t> writtenOf;  // ObjectEntry::index -> objects_
    for (size_t i = 0; i < objects_.size(); ++i) writtenOf.emplace(objects_[i].object, i);
    for (const SceneNode &source : tree) {
      tinygltf::Node node;
      node.name = AsciiName(source.name);
      bool finite = true;
      for (double v : source.local.m) finite = finite && std::isfinite(v);
      if (finite && !IsIdentity(source.local)) {
        // Ours is row-major for column vectors, glTF's column-major.
        node.matrix.resize(16);
        for (int row = 0; row < 4; ++row) {
          for (int col = 0; col < 4; ++col)
            node.matrix[static_cast<size_t>(4 * col + row)] = source.local.m[4 * row + col];
        }
        // glTF takes only affine transforms.
        node.matrix[3] = node.matrix[7] = node.matrix[11] = 0;
        node.matrix[15] = 1;
      }
      auto found = writtenOf.find(source.object);
      if (source.object >= 0 && found != writtenOf.end()) {
        node.mesh = objects_[found->second].mesh;
        drawn[found->second] = true;
      }
      model.nodes.push_back(node);
    }
    for (size_t i = 0; i < tree.size(); ++i) {
      const int parent = tree[i].parent;
      if (parent >= 0 && ParentIsSafe(tree, static_cast<int>(i), parent)) {
        model.nodes[static_cast<size_t>(parent)].children.push_back(static_cast<int>(i));
      } else {
        roots.push_back(static_cast<int>(i));
      }
    }
  }
  // Objects no node draws (all of them without a node tree) stand at the
  // root, one node each, where their points lie.
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (drawn[i]) continue;
    tinygltf::Node node;
    node.name = objects_[i].name;
    node.mesh = objects_[i].mesh;
    model.nodes.push_back(node);
    roots.push_back(static_cast<int>(model.nodes.size() - 1));
  }
}

void GlbWriter::WriteTrailer() {
  tinygltf::Model &model = *model_;
  AddNodes();
  // A buffer must hold at least one byte, so a file without triangles has none.
  if (model.buffers[0].data.empty()) model.buffers.clear();
  std::ostringstream bytes;
  tinygltf::TinyGLTF gltf;
  gltf.WriteGltfSceneToStream(&model, bytes, false, true);
  const std::string glb = std::move(bytes).str();
  out_.Bytes(glb.data(), glb.size());
}

std::unique_ptr<Writer> MakeGlbWriter(const WriterSetup &setup) {
  return std::make_unique<GlbWriter>(setup.parts.base, &setup.scene);
}

}  // namespace zorvex
