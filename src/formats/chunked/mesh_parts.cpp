/*
 * Cuts an object's triangles into consecutive parts whose triangle, distinct-vertex and
 * (optionally) distinct-edge counts stay within a limit, and maps object indices to part-local
 * ones. SplitIntoParts returns one part holding everything when the whole object already fits.
 * Otherwise it adds each triangle to the last part when that triangle's new members still fit, and
 * opens a new part when they do not. PartMembers stamps each index with the last part that took
 * it, so membership is tested without clearing between parts. LocalIndexMap turns a part's list
 * back into a lookup.
 */
#include "formats/chunked/mesh_parts.h"

#include <numeric>

namespace zorvex {

namespace {

// Indices already taken by the current part; stamps avoid clearing the
// whole array for every part.
class PartMembers {
 public:
  // Every stamp starts at -1, and part numbers start at 0, so no index counts as taken before some
  // part adds it.
  explicit PartMembers(int count) : stamp_(static_cast<size_t>(count), -1) {}
  bool Has(int32_t i, int part) const { return stamp_[static_cast<size_t>(i)] == part; }
  void Add(int32_t i, int part, std::vector<int32_t>& list) {
    stamp_[static_cast<size_t>(i)] = part;
    list.push_back(i);
  }

 private:
  std::vector<int> stamp_;
};

// The distinct indices of the triple that the part does not hold yet.
uint32_t NewMembers(const IndexTriple& triple, const PartMembers& members, int part) {
  // A repeated index in the triple is counted once: for (5,5,7) with 7 already in the part, the
  // result is 1.
  uint32_t n = 0;
  for (int k = 0; k < 3; ++k) {
    bool seen = members.Has(triple[k], part);
    for (int j = 0; j < k && !seen; ++j) seen = triple[j] == triple[k];
    if (!seen) ++n;
  }
  return n;
}

}  // namespace

std::vector<MeshPart> SplitIntoParts(const VertexTable& vertices, const TriangleTable& triangles,
                                     const EdgeTable* edges, uint32_t limit) {
  const int vertexCount = vertices.Count();
  const int triangleCount = triangles.Count();
  const int edgeCount = edges ? edges->Count() : 0;
  std::vector<MeshPart> parts;
  if (static_cast<uint32_t>(vertexCount) <= limit && static_cast<uint32_t>(triangleCount) <= limit &&
      static_cast<uint32_t>(edgeCount) <= limit) {
    MeshPart whole;
    whole.triangleCount = triangleCount;
    whole.vertices.resize(static_cast<size_t>(vertexCount));
    std::iota(whole.vertices.begin(), whole.vertices.end(), 0);
    whole.edges.resize(static_cast<size_t>(edgeCount));
    std::iota(whole.edges.begin(), whole.edges.end(), 0);
    parts.push_back(std::move(whole));
    return parts;
  }

  PartMembers vertexMembers(vertexCount);
  PartMembers edgeMembers(edgeCount);
  for (int t = 0; t < triangleCount; ++t) {
    const IndexTriple& tv = triangles.Vertices(t);
    const IndexTriple& te = triangles.Edges(t);
    // The last part's number, or -1 before any part exists, so the first triangle always opens a
    // part.
    int part = static_cast<int>(parts.size()) - 1;
    bool fits = part >= 0;
    if (fits) {
      const MeshPart& p = parts.back();
      // The test is made as if the triangle were already added: one more triangle, plus only those
      // vertices and edges the part lacks.
      fits = static_cast<uint32_t>(p.triangleCount) + 1 <= limit &&
             p.vertices.size() + NewMembers(tv, vertexMembers, part) <= limit &&
             (!edges || p.edges.size() + NewMembers(te, edgeMembers, part) <= limit);
    }
    if (!fits) {
      parts.emplace_back();
      parts.back().firstTriangle = t;
      // The new part's number is parts.size() - 1, so stamps left by earlier parts never match it.
      ++part;
    }
    MeshPart& p = parts.back();
    ++p.triangleCount;
    for (int32_t v : tv) {
      if (!vertexMembers.Has(v, part)) vertexMembers.Add(v, part, p.vertices);
    }
    if (edges) {
      for (int32_t e : te) {
        if (!edgeMembers.Has(e, part)) edgeMembers.Add(e, part, p.edges);
      }
    }
  }
  return parts;
}

std::vector<int32_t> LocalIndexMap(const std::vector<int32_t>& globals, int count) {
  std::vector<int32_t> local(static_cast<size_t>(count), -1);
  // Each entry of globals must lie in 0 to count - 1; an index listed twice keeps its later
  // position.
  for (size_t i = 0; i < globals.size(); ++i) local[static_cast<size_t>(globals[i])] = static_cast<int32_t>(i);
  return local;
}

}  // namespace zorvex
