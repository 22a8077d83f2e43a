// What every output writer offers to the dispatch: open once, write each
// object in input order, close once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object_entry.h"
#include "core/paths.h"
#include "core/settings.h"
#include "formats/text_output.h"
#include "mesh/appearance.h"
#include "mesh/edge_table.h"
#include "mesh/triangle_table.h"
#include "mesh/vertex_table.h"

namespace zorvex {

// Everything a writer may read of one object. Writers clean entry.name in place.
struct ObjectData {
  VertexTable& vertices;
  TriangleTable& triangles;
  EdgeTable& edges;
  VertexTable& featureVertices;
  EdgeTable& featureEdges;
  ObjectEntry& entry;
  // Only for the merged whole-file object of output type 5: per triangle of
  // the merged table, the 0-based number of the object that first added it
  // (the colour number before modulo 16).
  const std::vector<int>* triangleSources = nullptr;
  // What the triangles wear and the scene they belong to; never null (empty
  // when the input carries no appearance).
  const ObjectAppearance* appearance = nullptr;
  const SceneAppearance* scene = nullptr;
};

class Writer {
 public:
  virtual ~Writer() = default;
  // Why this writer cannot write its file for the run (a name it must write
  // that its format cannot hold), or empty. Asked before any file exists.
  virtual std::string Refusal() const { return {}; }
  // False when the file cannot be created; the writer then writes nothing.
  virtual bool Open(const std::string& path) = 0;
  virtual void WriteObject(ObjectData& object, const Settings& settings) = 0;
  // Finishes the file; false when it could not be written completely.
  virtual bool Close() = 0;
};

// A writer of one file: the file is opened and closed here, and each object's
// part is framed by the verbose "Writing ... started/finished" messages.
class FileWriter : public Writer {
 public:
  bool Open(const std::string& path) final;
  void WriteObject(ObjectData& object, const Settings& settings) final;
  bool Close() final;

 protected:
  // What stands before the first object and after the last one.
  virtual void WriteHeader() {}
  virtual void WriteTrailer() {}
  // One object; called only while the file is open.
  virtual void WriteBody(ObjectData& object, const Settings& settings, bool verbose) = 0;

  // For the formats of single-precision coordinates: true when every
  // vertex of the object fits; otherwise "Coordinate beyond single precision
  // in <object>" and the file fails (such a value would be written as
  // infinity, which makes the file invalid).
  bool FitsSinglePrecision(const ObjectData& object);

  OutputFile out_;

 private:
  std::string path_;
};

// What a writer is made from: the run's settings and the parts of the output
// path (the base already "$$$" where the output would replace the input).
struct WriterSetup {
  const Settings& settings;
  const PathParts& parts;
  // The reader's scene, still being filled while objects arrive.
  const SceneAppearance& scene;
};

// Makes the writer of one output file.
using MakeWriter = std::unique_ptr<Writer> (*)(const WriterSetup& setup);

template <typename PlainWriter>
std::unique_ptr<Writer> MakePlainWriter(const WriterSetup&) {
  return std::make_unique<PlainWriter>();
}

}  // namespace zorvex
