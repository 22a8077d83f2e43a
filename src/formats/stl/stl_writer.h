// Binary STL (type 14): every object's triangles in one file, each with its
// facet normal, after an 80-byte header and the triangle count.
#pragma once

#include <cstdint>
#include <string>

#include "formats/writer.h"

namespace zorvex {

class StlWriter : public FileWriter {
 public:
  // fileName goes into the header after the program's name.
  explicit StlWriter(std::string fileName) : fileName_(std::move(fileName)) {}

 protected:
  void WriteHeader() override;
  void WriteBody(ObjectData& object, const Settings& settings, bool verbose) override;
  void WriteTrailer() override;

 private:
  std::string fileName_;
  uint64_t countOffset_ = 0;
  uint32_t triangles_ = 0;
};

// The writer of base.stl, naming it in its header.
std::unique_ptr<Writer> MakeStlWriter(const WriterSetup& setup);

}  // namespace zorvex
