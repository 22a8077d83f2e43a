// A small scene for the writers of appearance: the crease of two triangles
// (one under a textured material with UVs, one under a plain colour) and a
// lone triangle without a material, with the image in the model's folder.
#pragma once

#include <filesystem>
#include <fstream>

#include "formats/scene/scene_test_util.h"
#include "mesh/appearance.h"

namespace zorvex::scene_test {

struct LookScene {
  explicit LookScene(const Settings& s)
      : crease("a", {{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}}, {Vec3{1, 0, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}}}, s),
        lone("b", {kUnitTriangle}, s) {
    folder = std::filesystem::path(ScratchFile("look"));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "model" / "tex");
    std::filesystem::create_directories(folder / "out");
    // Only the signature: the writers name the image, they do not decode it.
    std::ofstream(folder / "model" / "tex" / "wood.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";

    Material paint;
    paint.name = "Red Paint";
    paint.diffuse = Colour{1, 0, 0};
    paint.specular = Colour{0.5f, 0.5f, 0.5f};
    paint.shininess = 0.25f;
    Material wood;
    wood.name = "Wood";
    wood.ambient = Colour{0.2f, 0.2f, 0.2f};
    wood.opacity = 0.5f;
    wood.texture = TextureMap{"TEX\\Wood.PNG", 2, 1, 0.5f, 0};
    Material unused;  // no name
    scene.materials = {paint, wood, unused};
    scene.modelFolder = (folder / "model").string();

    TriangleLook textured;
    textured.material = 1;
    textured.hasUv = true;
    textured.uv = {0.25f, 0.5f, 1, 0.5f, 0.25f, 1};
    TriangleLook plain;
    plain.material = 0;
    crease.mesh.appearance.Record(0, crease.mesh.triangles.Vertices(0), textured);
    crease.mesh.appearance.Record(1, crease.mesh.triangles.Vertices(1), plain);
    crease.mesh.appearance.Complete(2);
  }
  ~LookScene() { std::filesystem::remove_all(folder); }

  ObjectData Data(TestObject& object) {
    ObjectData data = object.Data();
    data.appearance = &object.mesh.appearance;
    data.scene = &scene;
    return data;
  }
  std::string Out(const std::string& name) const { return (folder / "out" / name).string(); }

  TestObject crease;
  TestObject lone;
  SceneAppearance scene;
  std::filesystem::path folder;
};

}  // namespace zorvex::scene_test
