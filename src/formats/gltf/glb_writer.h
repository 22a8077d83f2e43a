// glTF 2.0 binary (type 15): per object one mesh and one node named after
// it, in one scene and one buffer. The model is built up object by object
// and serialised by tinygltf when the file closes.
#pragma once

#include <memory>
#include <string>

#include "formats/writer.h"

namespace tinygltf {
class Model;
}

namespace zorvex {

class GlbWriter : public FileWriter {
 public:
  // The scene is named sceneName (the file's base name).
  explicit GlbWriter(const std::string& sceneName);
  ~GlbWriter() override;

 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
  void WriteTrailer() override;

 private:
  std::unique_ptr<tinygltf::Model> model_;
};

// The writer of base.glb, its scene named base.
std::unique_ptr<Writer> MakeGlbWriter(const WriterSetup& setup);

}  // namespace zorvex
