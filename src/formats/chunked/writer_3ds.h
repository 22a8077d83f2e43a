// 3D Studio binary output: every object as a named object with a triangle mesh.
#pragma once

#include <cstdint>
#include <string>

#include "formats/text_output.h"
#include "formats/writer.h"

namespace zorvex {

class Writer3ds : public Writer {
 public:
  bool Open(const std::string& path) override;
  // An object beyond 65535 vertices or triangles becomes several named
  // objects of the same name.
  void WriteObject(ObjectData& object, const Settings& settings) override;
  bool Close() override;

 private:
  uint64_t BeginChunk(uint16_t id);
  // Patches the length of the chunk begun at mark.
  void EndChunk(uint64_t mark);

  OutputFile out_;
  std::string path_;
  uint64_t mainMark_ = 0;
  uint64_t editorMark_ = 0;
};

}  // namespace zorvex
