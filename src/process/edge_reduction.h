// Feature edges: border edges and edges whose triangles meet at the
// edge-detect angle or more.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "process/intake.h"

namespace zorvex {

struct FeatureEdges {
  explicit FeatureEdges(uint32_t sizeHint) : vertices(sizeHint), edges(sizeHint) {}
  VertexTable vertices;
  EdgeTable edges;
};

// Marks the feature edges of mesh.edges and gathers them into features.
void ReduceEdges(ObjectMesh& mesh, FeatureEdges& features, const Settings& settings);

}  // namespace zorvex
