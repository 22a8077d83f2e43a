/*
 * Writes each object as a POV-Ray mesh2 declaration. WriteBody first gathers, in member buffers
 * reused across objects, a numbered normal for each corner, the materials the faces wear and, only
 * when one of them has an image, corner UVs numbered by their six-decimal text. It then writes the
 * vertex, normal, uv and texture lists, followed by face, normal and uv index lists that point
 * into them. WriteTexture writes an image_map pigment when a material's image is found and its
 * type known, and a colour pigment otherwise. PovImageType reads the type from the file's leading
 * bytes, or else its extension.
 */
#include "formats/scene/pov_mesh2_writer.h"

#include <cstdio>
#include <fstream>

#include "core/console.h"
#include "core/paths.h"
#include "formats/object_name.h"
#include "formats/scene/corner_list.h"
#include "formats/scene/pov_names.h"
#include "formats/texture_files.h"

namespace zorvex {

namespace {

// What a material without a colour shows: light grey, as the other writers
// of appearance give it.
constexpr Colour kPlainColour = {0.8f, 0.8f, 0.8f};

// Lowers ASCII letters only, whatever the locale; every other byte passes unchanged.
std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A POV-Ray string holds no double quote, and reads a backslash as an escape.
std::string PovString(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"') continue;
    // For example dir\a"b.png becomes dir/ab.png.
    out += c == '\\' ? '/' : c;
  }
  return out;
}

void WriteIndexVector(OutputFile& out, const int32_t* indices) {
  // Written as "<a,b,c>" with no spaces.
  out.Char('<').Int(indices[0]).Char(',').Int(indices[1]).Char(',').Int(indices[2]).Char('>');
}

// "\tkeyword\n\t{\n\t\tcount" and the ",\n\t\t" before each item; the caller
// writes the items and EndList closes the block.
void BeginList(OutputFile& out, const char* keyword, size_t count) {
  // The count comes first, so each item brings its own leading ",\n\t\t": a list of two reads
  // "2,\n\t\t<..>,\n\t\t<..>".
  out.Text("\t").Text(keyword).Text("\n\t{\n\t\t").Int(static_cast<long long>(count));
}

void EndList(OutputFile& out) { out.Text("\n\t}\n"); }

}  // namespace

std::string PovImageType(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The buffer is zero-filled, and each test checks gcount, so a file shorter than a signature
  // never matches it.
  unsigned char head[8] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() >= 8 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return "png";
  if (in.gcount() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "jpeg";
  if (in.gcount() >= 4 && head[0] == 'G' && head[1] == 'I' && head[2] == 'F' && head[3] == '8') return "gif";
  if (in.gcount() >= 2 && head[0] == 'B' && head[1] == 'M') return "bmp";
  // A missing or empty file gives no type, even with a known extension; only a readable file whose
  // leading bytes match no signature falls back to its extension.
  if (in.gcount() == 0) return {};
  const std::string extension = LowerCase(SplitPath(path).extension);
  if (extension == "tga") return "tga";
  if (extension == "ppm") return "ppm";
  if (extension == "pgm") return "pgm";
  if (extension == "tif" || extension == "tiff") return "tiff";
  if (extension == "iff") return "iff";
  // The empty result makes WriteTexture fall back to a colour pigment.
  return {};
}

std::unique_ptr<Writer> MakePovMesh2Writer(const WriterSetup& setup) {
  return std::make_unique<PovMesh2Writer>(setup.parts.directory);
}

void PovMesh2Writer::WriteTexture(const Material* material, bool uvMapped, const SceneAppearance& scene) {
  // The leading separator places each texture after the texture_list count or the texture before
  // it.
  out_.Text(",\n\t\ttexture { ");
  // An image is used only when the mesh writes UVs; without them a textured material still gets
  // its colour.
  if (material && material->texture && uvMapped) {
    const TextureMap& map = *material->texture;
    const std::string found = FindTextureFile(scene.modelFolder, map.file);
    const std::string type = found.empty() ? std::string() : PovImageType(found);
    if (!type.empty()) {
      out_.Text("uv_mapping pigment { image_map { ").Text(type).Text(" \"");
      out_.Text(PovString(TextureNameFrom(imageFolder_, scene.modelFolder, map.file))).Text("\" interpolate 2");
      // Transmit is 1 - opacity: opacity 0.75 writes "transmit all 0.250000".
      if (material->opacity < 1) out_.Text(" transmit all ").Fixed6(1.0 - material->opacity);
      out_.Text(" } }");
      // The image is looked up at (u, v) * scale + offset.
      if (map.uOffset != 0 || map.vOffset != 0)
        out_.Text(" translate <").Fixed6(0.0 - map.uOffset).Char(',').Fixed6(0.0 - map.vOffset).Text(",0>");
      // The scale is inverted, so uScale 2 writes 0.5; a zero scale on either axis skips scaling
      // to avoid dividing by zero.
      if ((map.uScale != 1 || map.vScale != 1) && map.uScale != 0 && map.vScale != 0)
        out_.Text(" scale <").Fixed6(1.0 / map.uScale).Char(',').Fixed6(1.0 / map.vScale).Text(",1>");
      out_.Text(" }");
      return;
    }
  }
  // With no material, or none with a diffuse colour, the plain grey is used; no material also
  // means full opacity.
  const Colour c = material && material->diffuse ? *material->diffuse : kPlainColour;
  const double opacity = material ? material->opacity : 1.0;
  out_.Text(opacity < 1 ? "pigment { rgbt <" : "pigment { rgb <");
  out_.Fixed6(c.r).Char(',').Fixed6(c.g).Char(',').Fixed6(c.b);
  if (opacity < 1) out_.Char(',').Fixed6(1.0 - opacity);
  out_.Text("> } }");
}

void PovMesh2Writer::WriteBody(ObjectData& object, const Settings& settings, bool verbose) {
  const std::string name = PovName(SanitizedName(object.entry));
  const VertexTable& vertices = object.vertices;
  const TriangleTable& triangles = object.triangles;
  int count = triangles.Count();
  // POV-Ray refuses a mesh2 without faces; an empty union declares the name
  // as the union form does.
  if (count == 0) {
    out_.Text("#declare ").Text(name).Text(" = union\n{\n}\n\n");
    return;
  }

  // Cleared for each object so its normal numbers start at 0; Normals() lists them in the order
  // normal_indices refers to.
  normals_.Clear();
  // Three slots per triangle: corner k of triangle t sits at t * 3 + k.
  cornerNormals_.resize(static_cast<size_t>(count) * 3);
  const std::optional<NormalSmoother> smoother = CornerSmoother(
      vertices, triangles, settings.smoothAngle.value, SmoothingGroupsToHonour(object.appearance, settings));
  for (int t = 0; t < count; ++t) {
    if (verbose) ShowProgress(static_cast<unsigned>(t), static_cast<unsigned>(count));
    const IndexTriple& corners = triangles.Vertices(t);
    Vec3 n[3];
    // A flat triangle gets its face normal on all three corners.
    if (!SmoothCorners(smoother, t, n)) {
      CornerTriple points;
      vertices.Corners(corners.data(), points);
      TriangleNormal(points, n[0]);
      n[1] = n[2] = n[0];
    }
    for (int k = 0; k < 3; ++k) cornerNormals_[static_cast<size_t>(t) * 3 + k] = normals_.Number(n[k]);
  }

  // The materials this object's faces wear, each once in its texture_list.
  const ObjectAppearance* look = object.appearance;
  const SceneAppearance* scene = object.scene;
  const int32_t materialCount = scene ? static_cast<int32_t>(scene->materials.size()) : 0;
  used_.clear();
  // Maps a scene material number to its place in texture_list, with -1 meaning unused. Faces
  // wearing 3, 1, 3 give used_ = {3, 1}, index 0 for material 3 and index 1 for material 1.
  textureIndex_.assign(static_cast<size_t>(materialCount), -1);
  bool anyImage = false;
  if (look && !look->materials.empty()) {
    for (int t = 0; t < count; ++t) {
      const int32_t m = look->MaterialOf(t);
      // Negative or out-of-range materials are skipped here, and such faces get no texture index
      // below.
      if (m < 0 || m >= materialCount || textureIndex_[static_cast<size_t>(m)] >= 0) continue;
      textureIndex_[static_cast<size_t>(m)] = static_cast<int32_t>(used_.size());
      used_.push_back(m);
      // This only means the material has a texture; if its file is missing, UVs are still written
      // but WriteTexture falls back to colour.
      if (scene->materials[static_cast<size_t>(m)].texture) anyImage = true;
    }
  }
  // UVs matter to POV-Ray only under an image.
  uvNumbers_.clear();
  uvs_.clear();
  const bool withUvs = anyImage && look && !look->uvs.empty();
  cornerUvs_.assign(withUvs ? static_cast<size_t>(count) * 3 : 0, 0);
  std::string key;
  for (int t = 0; withUvs && t < count; ++t) {
    const IndexTriple& corners = triangles.Vertices(t);
    for (int k = 0; k < 3; ++k) {
      const float* uv = look->UvAt(t, corners[k]);
      static const float kNoUv[2] = {0, 0};
      // A corner without a UV gets (0, 0).
      if (!uv) uv = kNoUv;
      key.clear();
      AppendFixed6(key, uv[0]);
      key += ',';
      AppendFixed6(key, uv[1]);
      // Keying on the printed text merges UVs that print alike: 0.1234561 and 0.1234564 both
      // become 0.123456 and share one uv_vectors entry.
      auto [at, added] = uvNumbers_.try_emplace(key, static_cast<int32_t>(uvs_.size()));
      if (added) uvs_.push_back({uv[0], uv[1]});
      cornerUvs_[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)] = at->second;
    }
  }

  out_.Text("#declare ").Text(name).Text(" = mesh2\n{\n");
  int vertexCount = vertices.Count();
  BeginList(out_, "vertex_vectors", static_cast<size_t>(vertexCount));
  for (int v = 0; v < vertexCount; ++v) {
    out_.Text(",\n\t\t");
    WriteAngleVector(out_, vertices.At(v));
  }
  EndList(out_);
  BeginList(out_, "normal_vectors", normals_.Normals().size());
  for (const Vec3& n : normals_.Normals()) {
    out_.Text(",\n\t\t");
    WriteAngleVector(out_, n);
  }
  EndList(out_);
  if (withUvs) {
    BeginList(out_, "uv_vectors", uvs_.size());
    for (const auto& uv : uvs_) out_.Text(",\n\t\t<").Fixed6(uv[0]).Char(',').Fixed6(uv[1]).Char('>');
    EndList(out_);
  }
  if (!used_.empty()) {
    BeginList(out_, "texture_list", used_.size());
    // Written in used_ order, so each position matches the index stored in textureIndex_.
    for (int32_t m : used_) WriteTexture(&scene->materials[static_cast<size_t>(m)], withUvs, *scene);
    EndList(out_);
  }
  BeginList(out_, "face_indices", static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    out_.Text(",\n\t\t");
    WriteIndexVector(out_, triangles.Vertices(t).data());
    // used_ is non-empty only when look is set, so look is valid below; a face with an
    // out-of-range material writes only its three vertices.
    if (used_.empty()) continue;
    const int32_t m = look->MaterialOf(t);
    if (m >= 0 && m < materialCount) out_.Char(',').Int(textureIndex_[static_cast<size_t>(m)]);
  }
  EndList(out_);
  BeginList(out_, "normal_indices", static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    out_.Text(",\n\t\t");
    // Each face's three normal numbers sit next to each other, so a pointer to the first serves as
    // the triple.
    WriteIndexVector(out_, &cornerNormals_[static_cast<size_t>(t) * 3]);
  }
  EndList(out_);
  if (withUvs) {
    BeginList(out_, "uv_indices", static_cast<size_t>(count));
    for (int t = 0; t < count; ++t) {
      out_.Text(",\n\t\t");
      WriteIndexVector(out_, &cornerUvs_[static_cast<size_t>(t) * 3]);
    }
    EndList(out_);
  }
  out_.Text("}\n\n");
}

}  // namespace zorvex
