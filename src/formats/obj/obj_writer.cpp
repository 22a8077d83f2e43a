/*
 * Writes each object as a group of OBJ text in a fixed order: an "mtllib" line (once per file, at
 * the first object that wears materials), the "o" line, its "v" lines, its "vn" lines, its "vt"
 * lines, then one "f" line per triangle with a "usemtl" line wherever the material changes.
 * Normals are numbered per object by normals_ and UVs by their text in uvNumbers_, and each corner
 * keeps its number in cornerNormals_ or cornerUvs_. The verticesWritten_, normalsWritten_ and
 * uvsWritten_ counters and currentMaterial_ persist across WriteBody calls, so face numbers stay
 * valid across the whole file.
 */
#include "formats/obj/obj_writer.h"

#include "core/console.h"
#include "formats/obj/mtl_writer.h"
#include "formats/object_name.h"
#include "formats/winding_normals.h"

namespace zorvex {

namespace {

// The name readers give faces that wear no material: the ones named by
// "usemtl" earlier in the file must not carry over to them.
constexpr const char* kNoMaterial = "DefaultMaterial";

}  // namespace

// The library name is the output's base with ".mtl" appended, so a base of "model" gives
// "model.mtl"; "mtllib" writes this exact text.
std::unique_ptr<Writer> MakeObjWriter(const WriterSetup& setup) {
  return std::make_unique<ObjWriter>(setup.parts.base + ".mtl");
}

// A missing scene or a material number past the scene's list counts as no material (-1). The line
// is skipped when the material equals the one the previous face wore.
void ObjWriter::WriteMaterialSwitch(int32_t material, const SceneAppearance* scene) {
  if (!scene || material >= static_cast<int32_t>(scene->materials.size())) material = -1;
  if (material == currentMaterial_) return;
  currentMaterial_ = material;
  out_.Text("usemtl ");
  // Negative means no material. The named default keeps a "usemtl" from an earlier face from
  // applying to these faces.
  if (material < 0) {
    out_.Text(kNoMaterial);
  } else {
    // The scene only grows, and a name depends on the materials before it.
    if (names_.size() != scene->materials.size()) names_ = MaterialLibraryNames(*scene);
    out_.Text(names_[static_cast<size_t>(material)]);
  }
  out_.Text("\n");
}

void ObjWriter::WriteHeader() { out_.Text("# Written by zorvex\n"); }

void ObjWriter::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int vertexCount = vertices.Count();
  int count = triangles.Count();

  const bool wearsMaterials = WearsMaterials(object);
  // libraryNamed_ lasts for the whole file, so only the first object that wears materials writes
  // "mtllib".
  if (wearsMaterials && !libraryNamed_) {
    out_.Text("mtllib ").Text(libraryName_).Text("\n");
    libraryNamed_ = true;
  }
  // SanitizedName cleans the entry's name in place, so every later use of that entry sees the same
  // cleaned text.
  out_.Text("o ").Text(SanitizedName(object.entry)).Text("\n");
  for (int v = 0; v < vertexCount; ++v) {
    out_.Text("v ");
    WriteVec3(out_, vertices.At(v), 0);
    out_.Text("\n");
  }

  // Every "vn" stands before the first face, so the normals are numbered in a
  // first pass.
  normals_.Clear();
  // Three slots per triangle, one per corner, each holding the 0-based number of its normal within
  // this object.
  cornerNormals_.resize(static_cast<size_t>(count) * 3);
  const WindingCornerNormals cornerNormals(vertices, triangles, settings.smoothAngle.value,
                                           SmoothingGroupsToHonour(object.appearance, settings));
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    Vec3 n[3];
    cornerNormals.Corners(t, n);
    for (int k = 0; k < 3; ++k) cornerNormals_[static_cast<size_t>(t) * 3 + k] = normals_.Number(n[k]);
  }
  for (const Vec3& n : normals_.Normals()) {
    out_.Text("vn ");
    WriteVec3(out_, n, 0);
    out_.Text("\n");
  }

  const ObjectAppearance* look = object.appearance;
  const bool hasUvs = look && !look->uvs.empty();
  uvNumbers_.clear();
  uvs_.clear();
  // -1 marks a corner without a UV. The list stays empty when the object has no UVs at all, and no
  // face indexes it in that case.
  cornerUvs_.assign(hasUvs ? static_cast<size_t>(count) * 3 : 0, -1);
  std::string key;
  for (int t = 0; hasUvs && t < count; ++t) {
    const IndexTriple& corners = triangles.Vertices(t);
    const float* uv[3] = {look->UvAt(t, corners[0]), look->UvAt(t, corners[1]), look->UvAt(t, corners[2])};
    // If any corner lacks a UV, all three slots stay -1, and the face is written as "v//vn".
    if (!uv[0] || !uv[1] || !uv[2]) continue;
    for (int k = 0; k < 3; ++k) {
      key.clear();
      AppendFixed6(key, uv[k][0]);
      key += ' ';
      AppendFixed6(key, uv[k][1]);
      // The key is the text that follows "vt", so UVs whose text matches share one line and one
      // number.
      auto [at, added] = uvNumbers_.try_emplace(key, static_cast<int32_t>(uvs_.size()));
      if (added) {
        uvs_.push_back({uv[k][0], uv[k][1]});
        out_.Text("vt ").Text(key).Text("\n");
      }
      cornerUvs_[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)] = at->second;
    }
  }

  for (int t = 0; t < count; ++t) {
    // Once the file names materials, faces without one say so too.
    if (libraryNamed_) WriteMaterialSwitch(wearsMaterials ? look->MaterialOf(t) : -1, object.scene);
    const IndexTriple& corners = triangles.Vertices(t);
    // Only the first slot is checked because the loop above fills a triangle's three slots
    // together or leaves all three at -1.
    const bool withUv = hasUvs && cornerUvs_[static_cast<size_t>(t) * 3] >= 0;
    out_.Text("f");
    for (int k = 0; k < 3; ++k) {
      const size_t corner = static_cast<size_t>(t) * 3 + static_cast<size_t>(k);
      // The file-wide offsets turn object-local numbers into OBJ's 1-based global numbers. For
      // example, if the first object wrote 8 vertices, corner 0 of the second object's vertex
      // table is written as 9.
      out_.Char(' ').Int(verticesWritten_ + corners[k] + 1).Char('/');
      if (withUv) out_.Int(uvsWritten_ + cornerUvs_[corner] + 1);
      out_.Char('/').Int(normalsWritten_ + cornerNormals_[corner] + 1);
    }
    out_.Text("\n");
  }
  // These totals move the next object's numbering past everything written so far.
  verticesWritten_ += vertexCount;
  normalsWritten_ += static_cast<int64_t>(normals_.Normals().size());
  uvsWritten_ += static_cast<int64_t>(uvs_.size());
}

}  // namespace zorvex
