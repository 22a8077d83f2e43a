// Builds small objects the way the pipeline does and runs a writer over
// them into a scratch file, returned as its bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "core/settings.h"
#include "e2e/e2e_util.h"
#include "formats/writer.h"
#include "process/edge_reduction.h"
#include "process/intake.h"

namespace zorvex::scene_test {

using Triangle = std::array<Vec3, 3>;

inline Settings Defaults() {
  Settings s;
  InitSettings(s);
  s.inputFile = {1, "x.raw"};
  FinishSettings(s);
  return s;
}

// One object after intake and edge reduction, as the writers receive it.
struct TestObject {
  TestObject(const std::string& name, const std::vector<Triangle>& triangles, const Settings& settings)
      : mesh(static_cast<uint32_t>(triangles.size())), features(static_cast<uint32_t>(triangles.size())) {
    entry.name = name;
    entry.triangleCount = static_cast<int>(triangles.size());
    bool first = true;
    for (const Triangle& t : triangles) {
      for (const Vec3& p : t) UpdateObjectBounds(entry, p, first);
      AddMeshTriangle(mesh, t[0], t[1], t[2]);
    }
    ReduceEdges(mesh, features, settings);
  }
  ObjectData Data() {
    return ObjectData{mesh.vertices, mesh.triangles, mesh.edges, features.vertices, features.edges, entry};
  }

  ObjectMesh mesh;
  FeatureEdges features;
  ObjectEntry entry;
};

inline std::string ScratchFile(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string(info->test_suite_name()) + "." + info->name() + "." + name;
  for (char& c : file)
    if (c == '/') c = '_';
  return (std::filesystem::path(::testing::TempDir()) / file).string();
}

// Opens the writer on a scratch file, writes every object, closes it and
// returns the bytes of the file. Sources, when given, go with every object
// (the merged object of OBT).
inline std::string WriteBytes(Writer& writer, std::vector<TestObject*> objects, const Settings& settings,
                              const std::vector<int>* sources = nullptr) {
  std::string path = ScratchFile("out");
  EXPECT_TRUE(writer.Open(path));
  for (TestObject* object : objects) {
    ObjectData data = object->Data();
    data.triangleSources = sources;
    writer.WriteObject(data, settings);
  }
  EXPECT_TRUE(writer.Close());
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  return bytes.str();
}

// The same for a text file, with "\r\n" turned back into "\n".
inline std::string WriteAll(Writer& writer, std::vector<TestObject*> objects, const Settings& settings,
                            const std::vector<int>* sources = nullptr) {
  std::string text;
  for (char c : WriteBytes(writer, std::move(objects), settings, sources))
    if (c != '\r') text += c;
  return text;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Converts tests/fixtures/readers/sample.raw in dir with the options: a
// sphere of 80 triangles around the origin with radius 1 and a cube of 12
// from (1.5, -0.5, -0.5) to (2.5, 0.5, 0.5).
inline void ConvertSample(const e2e::ScratchDir& dir, const std::string& options) {
  e2e::WriteFile(dir / "sample.raw", e2e::Fixture("readers/sample.raw"));
  e2e::RunResult r = e2e::RunZorvex("sample.raw " + options, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
}
constexpr int kSampleObjects = 2;
constexpr int kSampleTriangles = 92;

const Triangle kUnitTriangle = {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};

}  // namespace zorvex::scene_test
