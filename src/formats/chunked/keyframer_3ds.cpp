#include "formats/chunked/keyframer_3ds.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "core/affine.h"

namespace zorvex {

namespace {

using namespace chunks3ds;

constexpr uint16_t kNoParent = 0xFFFF;
constexpr size_t kNameLimit = 80;
constexpr size_t kInstanceNameLimit = 1024;
const char kDummyName[] = "$$$DUMMY";

struct ObjectNode {
  uint16_t id = 0;
  std::string objectName;
  std::string instanceName;
  uint16_t parentId = kNoParent;
  Vec3 pivot{0, 0, 0};
  Vec3 position{0, 0, 0};
  Matrix4 rotation = IdentityMatrix();
  Vec3 scale{1, 1, 1};
};

bool ReadFloats(ByteReader& body, float* v, int n) {
  for (int k = 0; k < n; ++k) {
    if (!body.ReadF32LE(v[k]) || !std::isfinite(v[k])) return false;
  }
  return true;
}

// The value of a track's first key (n floats), past the track header and the
// key's frame number and spline terms; nothing when the track holds no key.
bool ReadFirstKey(ByteReader body, float* value, int n) {
  uint16_t flags, splineFlags;
  uint32_t keyCount, frame;
  if (!body.ReadU16LE(flags) || !body.Skip(8) || !body.ReadU32LE(keyCount) || keyCount == 0) return false;
  if (!body.ReadU32LE(frame) || !body.ReadU16LE(splineFlags)) return false;
  // Tension, continuity, bias, ease to, ease from: one float for each bit set.
  for (int bit = 0; bit < 5; ++bit) {
    if ((splineFlags & (1u << bit)) && !body.Skip(4)) return false;
  }
  return ReadFloats(body, value, n);
}

ObjectNode ReadObjectNode(const ChunkTree3ds& tree, const ChunkHeader& chunk, uint16_t ordinal) {
  ObjectNode node;
  node.id = ordinal;
  tree.WalkChildren(chunk, [&](const ChunkHeader& c) {
    ByteReader body = tree.Body(c);
    float v[4];
    switch (c.id) {
      case kNodeId: body.ReadU16LE(node.id); break;
      case kNodeHeader: {
        node.objectName = ReadChunkString(body, kNameLimit);
        uint16_t parent;
        if (body.Skip(4) && body.ReadU16LE(parent)) node.parentId = parent;
        break;
      }
      case kInstanceName: node.instanceName = ReadChunkString(body, kInstanceNameLimit); break;
      case kPivot:
        if (ReadFloats(body, v, 3)) node.pivot = {v[0], v[1], v[2]};
        break;
      case kPositionTrack:
        if (ReadFirstKey(body, v, 3)) node.position = {v[0], v[1], v[2]};
        break;
      // 3D Studio turns by the key's angle clockwise about its axis, seen
      // from the axis' tip: every object's own node then gives back the
      // points as stored.
      case kRotationTrack:
        if (ReadFirstKey(body, v, 4)) node.rotation = RotationMatrix(-v[0], {v[1], v[2], v[3]});
        break;
      case kScaleTrack:
        if (ReadFirstKey(body, v, 3)) node.scale = {v[0], v[1], v[2]};
        break;
      default: break;
    }
  });
  return node;
}

// The mesh matrix as a placement of the object's own frame: axes as columns,
// the origin as the translation.
Matrix4 MeshFrame(const Matrix4& rows) {
  Matrix4 m = IdentityMatrix();
  for (int axis = 0; axis < 4; ++axis) {
    for (int k = 0; k < 3; ++k) m.m[4 * k + axis] = rows.m[4 * axis + k];
  }
  return m;
}

// Where the node draws the stored points: its world matrix, the pivot taken
// off, after the points are brought into the object's own frame. A mirrored
// object's frame (negative determinant) is mirrored back in X inside it, so
// that the node's own turn and scale apply to an unmirrored frame.
Matrix4 DrawMatrix(const Matrix4& world, const Vec3& pivot, const Matrix4& meshRows) {
  Matrix4 draw = Multiply(world, TranslationMatrix({-pivot.x, -pivot.y, -pivot.z}));
  const Matrix4 frame = MeshFrame(meshRows);
  std::optional<Matrix4> toObject = InverseAffine(frame);
  if (!toObject) return draw;
  if (Determinant3(frame) < 0) draw = Multiply(draw, ScaleMatrix({-1, 1, 1}));
  return Multiply(draw, *toObject);
}

}  // namespace

std::vector<SceneNode> ReadKeyframer3ds(const ChunkTree3ds& tree, const ChunkHeader& keyframer,
                                        const std::vector<NamedObject3ds>& objects) {
  std::vector<ObjectNode> read;
  uint16_t ordinal = 0;
  tree.WalkChildren(keyframer, [&](const ChunkHeader& c) {
    if (c.id < kFirstNode || c.id > kLastNode) return;
    // Files without node ids number every node of the keyframer in order,
    // cameras and lights included.
    if (c.id == kObjectNode) read.push_back(ReadObjectNode(tree, c, ordinal));
    ++ordinal;
  });
  std::vector<SceneNode> nodes;
  if (read.empty()) return nodes;

  std::map<std::string, const NamedObject3ds*> byName;
  for (const NamedObject3ds& o : objects) byName.emplace(o.name, &o);
  std::map<uint16_t, int> byId;  // the latest node so far with each id
  std::vector<Matrix4> world, global;
  std::vector<bool> drawn(objects.size(), false);
  for (const ObjectNode& n : read) {
    SceneNode node;
    // Only a node read before can be a parent: no cycle, and parents come first.
    auto parent = byId.find(n.parentId);
    if (n.parentId != kNoParent && parent != byId.end()) node.parent = parent->second;
    Matrix4 local = Multiply(Multiply(TranslationMatrix(n.position), n.rotation), ScaleMatrix(n.scale));
    Matrix4 w = node.parent >= 0 ? Multiply(world[static_cast<size_t>(node.parent)], local) : local;
    Matrix4 g = w;
    auto object = byName.find(n.objectName);
    if (n.objectName != kDummyName && object != byName.end() && object->second->hasMesh) {
      const NamedObject3ds& o = *object->second;
      node.object = o.index;
      drawn[static_cast<size_t>(&o - objects.data())] = true;
      g = DrawMatrix(w, n.pivot, o.meshMatrix);
    }
    if (n.objectName == kDummyName) {
      node.name = n.instanceName.empty() ? n.objectName : n.instanceName;
    } else {
      node.name = n.instanceName.empty() ? n.objectName : n.objectName + "." + n.instanceName;
    }
    // Relative to the parent's placement; a parent that cannot be undone
    // (a zero scale) leaves the node placed from the root.
    std::optional<Matrix4> fromParent;
    if (node.parent >= 0) fromParent = InverseAffine(global[static_cast<size_t>(node.parent)]);
    if (node.parent >= 0 && !fromParent) node.parent = -1;
    node.local = fromParent ? Multiply(*fromParent, g) : g;
    if (!IsFiniteMatrix(node.local)) node.local = IdentityMatrix();
    byId[n.id] = static_cast<int>(nodes.size());
    world.push_back(w);
    global.push_back(g);
    nodes.push_back(std::move(node));
  }
  for (size_t k = 0; k < objects.size(); ++k) {
    if (!objects[k].hasMesh || drawn[k]) continue;
    SceneNode node;
    node.name = objects[k].name;
    node.object = objects[k].index;
    node.local = IdentityMatrix();
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace zorvex
