// How a model looks, kept beside its geometry: the scene's materials and
// node tree (filled by the reader, read by the writers that can hold them),
// and per object what each triangle wears. The geometry stages never read
// any of it, so a model without appearance converts as it always has.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/vec3.h"
#include "mesh/triangle_table.h"

namespace zorvex {

// Components 0 to 1, as the file states them (display colours, not linear light).
struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
};

struct TextureMap {
  // As the model names it: a Windows or relative path, any letter case.
  std::string file;
  // Applied to the corners' (u, v) before the image is looked up.
  float uScale = 1;
  float vScale = 1;
  float uOffset = 0;
  float vOffset = 0;
};

struct Material {
  std::string name;
  std::optional<Colour> diffuse;
  std::optional<Colour> ambient;
  std::optional<Colour> specular;
  // 0 (dull) to 1 (a sharp highlight): 3D Studio's percentage / 100,
  // Wavefront's Ns / 1000.
  std::optional<float> shininess;
  float opacity = 1;
  bool twoSided = false;
  std::optional<TextureMap> texture;
};

// One placement of an object's mesh (or a bare transform) in the scene tree.
//
// What a node's matrix means. `local` is a 4x4 matrix in the column-vector
// sense (core/affine.h): element (r, c) is local.m[4r + c], a point p goes
// to local * (p, 1), the translation is m[3], m[7], m[11], the last row is
// 0 0 0 1 (glTF's "matrix" is the same matrix stored column by column). A
// node's global matrix is global(parent) * local (a root's is its local).
// A node that draws an object (object >= 0) draws that object's mesh points,
// exactly as the writer receives them (its vertex table), at
// global(node) * p. So the mesh is shared: the points are never moved for a
// node, and several nodes naming one object draw it several times. Every
// matrix is in the coordinates the writer receives: sizing and the up turn
// are applied to it as to the points (a turn U makes it U M U^-1).
// The matrix may turn, scale and shear; it mirrors (determinant < 0) only
// where the file's own keys do, and then the writer must keep the drawn
// triangles facing out (reverse their winding).
//
// 3DS: the points stay where the file stores them, in the world of their
// first placement, so each object's own node is near the identity (to
// within the file's float rounding) and an instance node's matrix carries
// the copy from there to where the file's first frame shows it. A writer
// that cannot share meshes draws each object once at its points when it
// ignores the nodes, which is the file as its editor showed it.
struct SceneNode {
  std::string name;
  // Index into SceneAppearance::nodes, -1 for a root. A parent always comes
  // before its children in the list.
  int parent = -1;
  // The ObjectEntry::index of the object whose mesh the node draws, -1 none.
  // An object that reached no writer (no triangles left) draws nothing.
  int object = -1;
  // Relative to the parent; in the coordinates the writer receives.
  Matrix4 local;
};

struct SceneAppearance {
  std::vector<Material> materials;
  // Empty: every object is drawn once, where its points lie. Otherwise the
  // nodes are the whole drawing: each node with an object draws it, and an
  // object that no node names is not drawn (a reader gives such objects a
  // root node of their own).
  std::vector<SceneNode> nodes;
  // Texture files are looked up relative to this folder ("" = current).
  std::string modelFolder;
};

// Per triangle, what the reader gave with it; see ObjectAppearance::Record.
struct TriangleLook {
  int32_t material = -1;
  bool hasUv = false;
  std::array<float, 6> uv{};  // (u, v) of the three corners in the order given
  bool hasGroups = false;
  uint32_t smoothingGroups = 0;
};

// What the triangles of one object wear, indexed like its triangle table.
// Each list is empty while no triangle of the object has that attribute;
// once one has, the list covers every triangle (-1, no UV, group 0 for the
// ones without).
struct ObjectAppearance {
  std::vector<int32_t> materials;
  std::vector<std::array<float, 6>> uvs;
  // The table's vertex of each (u, v) corner: winding unification swaps a
  // triangle's corners in the table, and a corner's UV must follow its vertex.
  std::vector<IndexTriple> uvCorners;
  std::vector<uint32_t> smoothingGroups;

  bool Empty() const { return materials.empty() && uvs.empty() && smoothingGroups.empty(); }

  // Records the look of triangle t, whose corners the table holds as
  // `corners`; t is new (one past every triangle recorded so far). A repeated
  // triangle keeps the look it was first given, so it is not recorded again.
  void Record(int t, const IndexTriple& corners, const TriangleLook& look);
  // Extends the present lists to triangleCount triangles.
  void Complete(int triangleCount);

  // Material index of triangle t, -1 when it has none.
  int32_t MaterialOf(int t) const { return materials.empty() ? -1 : materials[static_cast<size_t>(t)]; }
  // (u, v) at the corner of triangle t on mesh vertex `vertex`; nullptr when
  // the triangle has no UVs.
  const float* UvAt(int t, int32_t vertex) const;
  uint32_t GroupsOf(int t) const { return smoothingGroups.empty() ? 0 : smoothingGroups[static_cast<size_t>(t)]; }
};

}  // namespace zorvex
