// The 3DS keyframer's object nodes at their first key: where each node draws
// its object's mesh, as a node tree of the scene.
#pragma once

#include <string>
#include <vector>

#include "core/vec3.h"
#include "formats/chunked/chunk_tree_3ds.h"
#include "mesh/appearance.h"

namespace zorvex {

// What the keyframer needs of one named object of the editor.
struct NamedObject3ds {
  std::string name;  // as stored, before cleaning
  int index = -1;    // its ObjectEntry::index
  bool hasMesh = false;
  // The mesh matrix as read: rows 0 to 2 the object's axes, row 3 its origin.
  Matrix4 meshMatrix;
};

// One scene node per object node of the keyframer, in file order, with the
// matrices of SceneNode in the file's own coordinates (no sizing, no turn);
// then one root node for every mesh object that no node draws. Empty when
// the keyframer has no object node.
std::vector<SceneNode> ReadKeyframer3ds(const ChunkTree3ds& tree, const ChunkHeader& keyframer,
                                        const std::vector<NamedObject3ds>& objects);

}  // namespace zorvex
