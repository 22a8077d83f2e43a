// glTF 2.0 binary (type 15): per object one mesh, one primitive per material
// its triangles wear, in one scene and one buffer, with the materials and
// their texture images inside the file. Where the input has a node tree,
// the nodes keep it (names, matrices, several nodes drawing one mesh);
// otherwise one node per object. The model is built up object by object and
// serialised by tinygltf when the file closes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/writer.h"

namespace tinygltf {
class Model;
}

namespace zorvex {

class GlbWriter : public FileWriter {
 public:
  // The scene is named sceneName (the file's base name); scene is the
  // reader's, read when the file closes (null: the one the objects bring).
  explicit GlbWriter(const std::string& sceneName, const SceneAppearance* scene = nullptr);
  ~GlbWriter() override;

 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
  void WriteTrailer() override;

 private:
  struct WrittenObject {
    std::string name;
    int object;  // ObjectEntry::index
    int mesh;    // -1: no triangles
  };

  int MaterialFor(int material, const SceneAppearance& scene);
  int PlainMaterial();
  int TextureFor(const std::string& named, const std::string& modelFolder);
  void AddNodes();

  std::unique_ptr<tinygltf::Model> model_;
  const SceneAppearance* scene_;
  std::vector<WrittenObject> objects_;
  std::map<int, int> materials_;         // scene material -> glTF material
  int plainMaterial_ = -1;
  std::map<std::string, int> textures_;  // image file -> glTF texture, -1 unusable
};

// The writer of base.glb, its scene named base.
std::unique_ptr<Writer> MakeGlbWriter(const WriterSetup& setup);

// The colour component c (0 to 1, as displays show it) in linear light.
float SrgbToLinear(float c);

}  // namespace zorvex
