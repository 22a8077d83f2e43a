// 3DS material entries: name, colours, shininess, transparency, two-sided
// and the first texture map, as the scene's materials.
#pragma once

#include "formats/chunked/chunk_tree_3ds.h"
#include "mesh/appearance.h"

namespace zorvex {

// Everything of the entry that is there and sound; a sub-chunk that is cut
// short or holds no finite number is left out, the rest of the entry kept.
Material ReadMaterial3ds(const ChunkTree3ds& tree, const ChunkHeader& entry);

}  // namespace zorvex
