// Cutting an object into parts that fit the 16-bit counts and indices of the
// 3DS and Imagine formats, so that no triangle is lost to a wrapped index.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/edge_table.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"

namespace zorvex {

constexpr uint32_t kMaxPartElements = 65535;

// A run of consecutive triangles with the object's vertices (and edges) it
// uses, numbered in order of first use.
struct MeshPart {
  int firstTriangle = 0;
  int triangleCount = 0;
  std::vector<int32_t> vertices;  // object vertex index of each part vertex
  std::vector<int32_t> edges;     // object edge index of each part edge (when edges count)
};

// An object within the limit is one part holding every vertex (and edge) in
// table order, so it is written exactly as the tables stand. Otherwise each
// part is the longest run of triangles, in table order, that keeps at most
// limit triangles and limit distinct vertices, and with edges given also at
// most limit distinct edges.
std::vector<MeshPart> SplitIntoParts(const VertexTable& vertices, const TriangleTable& triangles,
                                     const EdgeTable* edges, uint32_t limit = kMaxPartElements);

// The part number of each object index: position in the part's list, or -1.
std::vector<int32_t> LocalIndexMap(const std::vector<int32_t>& globals, int count);

}  // namespace zorvex
