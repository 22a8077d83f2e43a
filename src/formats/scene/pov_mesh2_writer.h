// POV-Ray include, mesh2 form (type 16): per object one declared mesh2 with
// its vertices, its distinct normals and per face the indices of both. Names
// and the flat-or-smooth decision per triangle are those of the union form
// (type 2), so either include fits the same UDO file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/normal_numbering.h"
#include "formats/writer.h"

namespace zorvex {

class PovMesh2Writer : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  NormalNumbering normals_;
  std::vector<int32_t> cornerNormals_;
};

}  // namespace zorvex
