// POV-Ray include, mesh2 form (type 16): per object one declared mesh2 with
// its vertices, its distinct normals and per face the indices of both. Names
// and the flat-or-smooth decision per triangle are those of the union form
// (type 2), so either include fits the same UDO file.
// An object whose triangles wear materials also gets a texture_list (one
// texture per material it uses, its diffuse colour) and a texture index per
// face that wears one; where the object has UVs and one of its materials an
// image POV-Ray reads, uv_vectors and uv_indices too, and that material's
// texture is the image, uv-mapped. An object without appearance is written
// as bare geometry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/normal_numbering.h"
#include "formats/writer.h"

namespace zorvex {

class PovMesh2Writer : public FileWriter {
 public:
  // imageFolder: the folder of the include file, which the image names of
  // image_map are made relative to.
  explicit PovMesh2Writer(std::string imageFolder = "") : imageFolder_(std::move(imageFolder)) {}

 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  void WriteTexture(const Material* material, bool uvMapped, const SceneAppearance& scene);

  std::string imageFolder_;
  NormalNumbering normals_;
  std::vector<int32_t> cornerNormals_;
  // The object's materials in the order of first use, and each one's place
  // in its texture_list.
  std::vector<int32_t> used_;
  std::vector<int32_t> textureIndex_;
  std::unordered_map<std::string, int32_t> uvNumbers_;
  std::vector<std::array<float, 2>> uvs_;
  std::vector<int32_t> cornerUvs_;
};

std::unique_ptr<Writer> MakePovMesh2Writer(const WriterSetup& setup);

// The image_map keyword for the image file at path ("" when POV-Ray cannot
// read it): by its first bytes for PNG, JPEG, GIF and BMP, by its extension
// for TGA, PPM, PGM, TIFF and IFF.
std::string PovImageType(const std::string& path);

}  // namespace zorvex
