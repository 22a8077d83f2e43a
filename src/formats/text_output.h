// Buffered output file shared by the writers. Text files get "\r\n" for
// every "\n" written through Text(); Bytes() writes as is (binary formats).
// Numbers are formatted straight into the buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/replaced_file.h"
#include "core/vec3.h"

namespace zorvex {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, or its replacement when it exists (the old file stays
  // until Close finds the new one complete); false when it cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Flushes and closes; false when any write or the close failed. Closing a
  // file that is not open succeeds.
  bool Close();

  // Text with every "\n" written as "\r\n".
  OutputFile& Text(std::string_view s);
  OutputFile& Char(char c);
  // "%lf" / "%.3f" / "%d" / "%u" / "%ld".
  OutputFile& Fixed6(double v);
  OutputFile& Fixed3(double v);
  OutputFile& Fixed(double v, int decimals);
  OutputFile& Int(long long v);

  // Raw bytes, no translation.
  OutputFile& Bytes(const void* data, size_t size);
  // Current file offset of the next byte written and rewriting earlier bytes
  // (for chunk lengths patched after the body).
  uint64_t Offset() const { return flushed_ + buffer_.size(); }
  void Patch(uint64_t offset, const void* data, size_t size);

 private:
  void Reserve(size_t n);
  void Flush();

  ReplacedFile replaced_;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  uint64_t flushed_ = 0;
  bool failed_ = false;
};

// Three "%lf" numbers; mode 0 separates by a blank, 2 by a tab, any other
// mode by a comma.
void WriteVec3(OutputFile& out, const Vec3& v, unsigned mode);

// Appends "%lf" of v to s.
void AppendFixed6(std::string& s, double v);

}  // namespace zorvex
