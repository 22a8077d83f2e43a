// The Wavefront material library (.mtl) beside an OBJ file of type 13. It is
// written only when some triangle of the model wears a material, as the OBJ
// file names it then; a model without materials gets no library at all.
#pragma once

#include <string>
#include <vector>

#include "formats/writer.h"

namespace zorvex {

// The names the library and the OBJ file give the scene's materials: unique,
// non-empty, one line each. A name depends only on the materials before it,
// so the list read while the scene still grows agrees with the final one.
std::vector<std::string> MaterialLibraryNames(const SceneAppearance& scene);

// True when the object's triangles wear materials: the OBJ writer then names
// the library, and the library is written.
bool WearsMaterials(const ObjectData& object);

// The material library's file. Nothing is created until Close finds that an
// object wore a material; the scene is read then, when it is complete.
class MtlWriter : public Writer {
 public:
  // imageFolder: the folder the library lies in, for the images it names.
  MtlWriter(const SceneAppearance& scene, std::string imageFolder)
      : scene_(scene), imageFolder_(std::move(imageFolder)) {}
  bool Open(const std::string& path) override;
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  const SceneAppearance& scene_;
  std::string imageFolder_;
  std::string path_;
  bool needed_ = false;
};

std::unique_ptr<Writer> MakeMtlWriter(const WriterSetup& setup);

}  // namespace zorvex
