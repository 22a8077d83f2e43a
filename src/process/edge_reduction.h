// Feature edges: border edges and edges whose triangles meet at the
// edge-detect angle or more.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "process/intake.h"

namespace zorvex {

struct FeatureEdges {
  // Feature edges are usually few: their table starts small and grows.
  explicit FeatureEdges(uint32_t sizeHint) : vertices(sizeHint), edges(sizeHint, 0) {}
  VertexTable vertices;
  EdgeTable edges;
};

// Marks the feature edges of mesh.edges and gathers them into features.
void ReduceEdges(ObjectMesh& mesh, FeatureEdges& features, const Settings& settings);

}  // namespace zorvex
