// Wavefront OBJ (type 13): one "o" group per object with its vertices, its
// distinct corner normals and its faces "f v//vn", numbered across the file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/normal_numbering.h"
#include "formats/writer.h"

namespace zorvex {

class ObjWriter : public FileWriter {
 protected:
  void WriteHeader() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;

 private:
  // OBJ numbers from 1 across the whole file, so each object's numbers start
  // after everything written before it.
  int64_t verticesWritten_ = 0;
  int64_t normalsWritten_ = 0;
  NormalNumbering normals_;
  std::vector<int32_t> cornerNormals_;
};

}  // namespace zorvex
