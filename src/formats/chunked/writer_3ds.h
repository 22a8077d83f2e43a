// 3D Studio binary output: every object as a named object with a triangle mesh.
#pragma once

#include <cstdint>
#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class Writer3ds : public FileWriter {
 protected:
  void WriteHeader() override;
  // An object beyond 65535 vertices or triangles becomes several named
  // objects of the same name.
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
  void WriteTrailer() override;

 private:
  uint64_t BeginChunk(uint16_t id);
  // Patches the length of the chunk begun at mark.
  void EndChunk(uint64_t mark);

  uint64_t mainMark_ = 0;
  uint64_t editorMark_ = 0;
};

}  // namespace zorvex
