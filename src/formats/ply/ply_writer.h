// PLY binary little-endian (type 17): every object in one file, since PLY
// has no objects. Per vertex x, y, z and the writer's smoothed normal nx,
// ny, nz as floats, a vertex split only where its corners' normals differ;
// per face a uchar count and uint indices. The header must state both
// counts, so the vertices and faces are gathered until the file closes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/writer.h"

namespace zorvex {

class PlyWriter : public FileWriter {
 protected:
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
  void WriteTrailer() override;

 private:
  // Little-endian records as the file holds them: 24 bytes per vertex,
  // 13 per face.
  std::vector<unsigned char> vertexBytes_;
  std::vector<unsigned char> faceBytes_;
  uint64_t vertexCount_ = 0;
  uint64_t faceCount_ = 0;
};

// The writer of base.ply.
std::unique_ptr<Writer> MakePlyWriter(const WriterSetup& setup);

}  // namespace zorvex
