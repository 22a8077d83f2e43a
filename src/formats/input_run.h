// What the readers of named objects share: the working record of one object,
// the per-triangle intake with its checks, and the end of each object (report,
// then the sink, or for output type 5 the merged whole-file mesh).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object_entry.h"
#include "core/object_sink.h"
#include "core/settings.h"
#include "core/vec3.h"
#include "mesh/appearance.h"
#include "process/intake.h"

namespace zorvex {

using Corners = std::array<Vec3, 3>;

struct InputObject {
  int vertexCount = 0;
  int triangleCount = 0;
  // Absent until a mesh with faces has been read.
  std::unique_ptr<ObjectMesh> mesh;
  std::string name;
  Matrix4 matrix;
  ObjectEntry entry;
  bool firstPoint = true;
  // The accepted, scaled triangles in file order, kept for the merged object
  // of output type 5 only.
  std::vector<Corners> accepted;
};

// In place, on bytes: trims blanks and double quotes in front, and behind
// every byte outside 0x21..0x7E and double quotes; "N" before a leading
// digit; every byte that is not an ASCII letter or digit becomes "_".
void CleanObjectName(std::string& name);

// Fresh tables for the object's mesh (replacing earlier ones), with the
// first-point flag on and no accepted triangles.
void CreateObjectTables(InputObject& object, uint32_t sizeHint);

// The state of one run of a reader over its file.
class InputRun {
 public:
  // The scene's model folder is the input file's: the images and material
  // libraries a model names lie beside it.
  InputRun(const Settings& settings, ObjectSink& sink);

  const Settings& settings() const { return settings_; }
  ObjectSink& sink() { return sink_; }
  // The file's materials and node tree; the sink sees it from ParseFile on.
  SceneAppearance& scene() { return scene_; }
  bool verbose() const { return settings_.verbose.value != 0; }

  // The outputs opened around the walk of the file's contents, with the
  // verbose parsing messages; the merged object of output type 5 is written
  // after the walk, before the outputs close.
  void ParseFile(const std::function<void()>& walk);

  // The file's node tree, its matrices in the file's own coordinates: they
  // are brought into the coordinates the points take at intake (sizing and
  // the up turn) and become the scene's nodes.
  void TakeNodes(std::vector<SceneNode> nodes);

  // Every object of the file takes the next number, whether it yields a mesh or not.
  int NextObjectIndex() { return objectCounter_++; }

  // A face that names a point or edge that is not there.
  void RejectInvalid(int face);
  // Turns the corners to the output's up axis, scales them and adds the triangle unless it is not finite or is
  // degenerate (each reported with the 0-based face number). A new triangle
  // records its look; a repeated one keeps the look it first had.
  void TakeTriangle(InputObject& object, int face, Vec3 p, Vec3 q, Vec3 r, const TriangleLook* look = nullptr);
  // The counts once the object's faces have all been taken.
  void EndTriangles(InputObject& object);
  // Report and pipeline for an object with triangles; releases its tables.
  void FinishInputObject(InputObject& object);
 private:
  // Output type 5: the triangles of every object as one mesh, named after the
  // first object that had triangles.
  void WriteMergedObject();
  bool Merging() const { return settings_.outputType.value == kOutputObt; }

  const Settings& settings_;
  ObjectSink& sink_;
  SceneAppearance scene_;
  int objectCounter_ = 0;
  // Merged output: every kept triangle, the number of the contributing object
  // it came from, and the name of the first contributor.
  std::vector<Corners> merged_;
  std::vector<int> mergedSource_;
  int contributors_ = 0;
  std::string mergedName_;
};

// Reads settings.inputFile.path whole and hands its bytes to readData;
// "File not found" and exit status 1 when it cannot be opened, "Error
// reading" and 1 when it cannot be read to its end (no output is opened).
using ReadData = int (*)(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);
int ReadInputFile(const Settings& settings, ObjectSink& sink, ReadData readData);

}  // namespace zorvex
