// A sink for reader tests that keeps what a reader hands on with its look:
// each triangle's corners as the tables hold them, its material and the UVs
// at its corners, and the scene's materials.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/object_sink.h"
#include "core/settings.h"
#include "mesh/appearance.h"
#include "process/intake.h"

namespace zorvex::look_test {

struct LookTriangle {
  std::array<Vec3, 3> corners;
  int material = -1;
  // (u, v) at each corner, when the triangle has UVs.
  std::optional<std::array<std::array<float, 2>, 3>> uv;
};

struct LookObject {
  std::string name;
  std::vector<LookTriangle> triangles;
};

class LookSink : public ObjectSink {
 public:
  void UseScene(const SceneAppearance& s) override { scene = &s; }
  void OpenOutputs() override { ++opened; }
  bool ProcessObject(ObjectMesh& mesh, ObjectEntry& entry) override {
    LookObject o;
    o.name = entry.name.value_or("<none>");
    const int count = mesh.triangles.Count();
    mesh.appearance.Complete(count);
    for (int t = 0; t < count; ++t) {
      const IndexTriple& v = mesh.triangles.Vertices(t);
      LookTriangle lt;
      lt.corners = {mesh.vertices.At(v[0]), mesh.vertices.At(v[1]), mesh.vertices.At(v[2])};
      lt.material = mesh.appearance.MaterialOf(t);
      if (mesh.appearance.UvAt(t, v[0])) {
        lt.uv.emplace();
        for (int k = 0; k < 3; ++k) {
          const float* uv = mesh.appearance.UvAt(t, v[k]);
          (*lt.uv)[static_cast<size_t>(k)] = {uv[0], uv[1]};
        }
      }
      o.triangles.push_back(lt);
    }
    objects.push_back(std::move(o));
    return true;
  }
  void WriteMergedObject(ObjectMesh&, ObjectEntry&, const std::vector<int>&) override {}
  void CloseOutputs() override {
    ++closed;
    if (scene) materials = scene->materials;
  }

  const SceneAppearance* scene = nullptr;
  std::vector<Material> materials;  // as the scene held them when the outputs closed
  int opened = 0;
  int closed = 0;
  std::vector<LookObject> objects;
};

struct LookResult {
  int status = -1;
  std::string err;
  LookSink sink;
};

// Settings as the command line "<path> <options>" gives them.
inline Settings SettingsOf(const std::string& path, const std::vector<std::string>& options) {
  std::vector<const char*> argv = {"zorvex", path.c_str()};
  for (const std::string& o : options) argv.push_back(o.c_str());
  Settings s;
  InitSettings(s);
  EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), s), 0);
  EXPECT_EQ(FinishSettings(s), 0);
  return s;
}

inline LookResult ReadLook(int (*readData)(const uint8_t*, size_t, const Settings&, ObjectSink&),
                           const std::string& path, const std::string& bytes,
                           const std::vector<std::string>& options) {
  const Settings s = SettingsOf(path, options);
  LookResult r;
  ::testing::internal::CaptureStderr();
  r.status = readData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s, r.sink);
  r.err = ::testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace zorvex::look_test
