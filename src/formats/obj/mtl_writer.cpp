/*
 * Writes the material library only when it is needed. WriteObject just notes whether an object
 * wore materials. Open only keeps the path, so a run without materials creates no file. Close,
 * reached once the scene is complete, opens the file and writes one newmtl block per scene
 * material, under the names MaterialLibraryNames also gives the OBJ file.
 */
#include "formats/obj/mtl_writer.h"

#include <unordered_set>

#include "formats/texture_files.h"

namespace zorvex {

namespace {

// Blanks and control bytes would end or split a name in "newmtl" and
// "usemtl" lines of some readers.
std::string LibraryName(const std::string& name, size_t index) {
  std::string out;
  // The cast to unsigned keeps bytes from 0x80 up as they are, instead of letting them compare as
  // negative and become "_".
  for (char c : name) out += static_cast<unsigned char>(c) <= ' ' ? '_' : c;
  // Example: an empty third material (index 2) becomes "material_3".
  if (out.empty()) out = "material_" + std::to_string(index + 1);
  return out;
}

void WriteColour(OutputFile& out, const char* keyword, const Colour& c) {
  out.Text(keyword).Char(' ').Fixed6(c.r).Char(' ').Fixed6(c.g).Char(' ').Fixed6(c.b).Text("\n");
}

}  // namespace

std::vector<std::string> MaterialLibraryNames(const SceneAppearance& scene) {
  std::vector<std::string> names;
  std::unordered_set<std::string> taken;
  for (size_t k = 0; k < scene.materials.size(); ++k) {
    std::string name = LibraryName(scene.materials[k].name, k);
    // Each retry builds on the base name: a second "steel" becomes "steel_2", a third "steel_3".
    for (int n = 2; taken.count(name); ++n) name = LibraryName(scene.materials[k].name, k) + "_" + std::to_string(n);
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

bool WearsMaterials(const ObjectData& object) {
  return object.appearance && object.scene && !object.appearance->materials.empty() && !object.scene->materials.empty();
}

bool MtlWriter::Open(const std::string& path) {
  path_ = path;
  return true;
}

void MtlWriter::WriteObject(ObjectData& object, const Settings&) {
  if (WearsMaterials(object)) needed_ = true;
}

bool MtlWriter::Close() {
  if (!needed_) return true;
  // Cleared so that a second Close writes nothing.
  needed_ = false;
  OutputFile out;
  if (!out.Open(path_)) return false;
  out.Text("# Written by zorvex\n");
  const std::vector<std::string> names = MaterialLibraryNames(scene_);
  for (size_t k = 0; k < scene_.materials.size(); ++k) {
    const Material& m = scene_.materials[k];
    out.Text("\nnewmtl ").Text(names[k]).Text("\n");
    if (m.ambient) WriteColour(out, "Ka", *m.ambient);
    if (m.diffuse) WriteColour(out, "Kd", *m.diffuse);
    if (m.specular) WriteColour(out, "Ks", *m.specular);
    // Example: a shininess of 0.5 is written as "Ns 500.000".
    if (m.shininess) out.Text("Ns ").Fixed3(*m.shininess * 1000.0).Text("\n");
    // Written for every material, unlike the colours, which appear only when set.
    out.Text("d ").Fixed6(m.opacity).Text("\n");
    if (m.texture) {
      const TextureMap& map = *m.texture;
      out.Text("map_Kd ");
      // The offset and scale options appear only when they differ from 0 and 1; each gets a fixed
      // third component.
      if (map.uOffset != 0 || map.vOffset != 0)
        out.Text("-o ").Fixed6(map.uOffset).Char(' ').Fixed6(map.vOffset).Text(" 0.000000 ");
      if (map.uScale != 1 || map.vScale != 1)
        out.Text("-s ").Fixed6(map.uScale).Char(' ').Fixed6(map.vScale).Text(" 1.000000 ");
      out.Text(TextureNameFrom(imageFolder_, scene_.modelFolder, map.file)).Text("\n");
    }
  }
  return out.Close();
}

std::unique_ptr<Writer> MakeMtlWriter(const WriterSetup& setup) {
  // The library's images are named relative to the output directory the writer is set up with.
  return std::make_unique<MtlWriter>(setup.scene, setup.parts.directory);
}

}  // namespace zorvex
