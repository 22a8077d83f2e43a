// Wavefront OBJ (type 13): one "o" group per object with its vertices, its
// distinct texture coordinates and corner normals, and its faces "f v//vn",
// or "f v/vt/vn" where the triangle has UVs, numbered across the file.
// Triangles that wear materials name them with "usemtl" from the library
// beside the file (see mtl_writer.h); a model without appearance is written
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

class ObjWriter : public FileWriter {
 public:
  // libraryName: the file name of the material library, as "mtllib" names it.
  explicit ObjWriter(std::string libraryName = "") : libraryName_(std::move(libraryName)) {}

 protected:
  void WriteHeader() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  void WriteMaterialSwitch(int32_t material, const SceneAppearance* scene);

  // OBJ numbers from 1 across the whole file, so each object's numbers start
  // after everything written before it.
  int64_t verticesWritten_ = 0;
  int64_t normalsWritten_ = 0;
  int64_t uvsWritten_ = 0;
  NormalNumbering normals_;
  std::vector<int32_t> cornerNormals_;
  // UVs numbered by their text, as normals are; -1 for a corner without.
  std::unordered_map<std::string, int32_t> uvNumbers_;
  std::vector<std::array<float, 2>> uvs_;
  std::vector<int32_t> cornerUvs_;
  std::string libraryName_;
  std::vector<std::string> names_;
  bool libraryNamed_ = false;
  // The material the faces written last wear (-1 none); it carries over
  // from object to object as the format does.
  int32_t currentMaterial_ = -1;
};

std::unique_ptr<Writer> MakeObjWriter(const WriterSetup& setup);

}  // namespace zorvex
