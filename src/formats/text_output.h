// Buffered output file shared by the writers. Text files get "\r\n" for
// every "\n" written through Text(); Bytes() writes as is (binary formats).
// Numbers are formatted straight into the buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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
  // Makes Close fail, so the file does not replace its target.
  void Fail() { failed_ = true; }

  // Text with every "\n" written as "\r\n". Writers pass many short
  // literals per triangle, so those are copied byte by byte in place.
  OutputFile& Text(std::string_view s) {
    if (s.size() > kShortText || !file_) return LongText(s);
    Reserve(2 * kShortText);
    char* end = buffer_.end();
    for (char c : s) {
      if (c == '\n') *end++ = '\r';
      *end++ = c;
    }
    buffer_.SetEnd(end);
    return *this;
  }
  OutputFile& Char(char c);
  // "%lf" / "%.3f" / "%d" / "%u" / "%ld".
  OutputFile& Fixed6(double v);
  OutputFile& Fixed3(double v);
  OutputFile& Fixed(double v, int decimals);
  // "%lf" of x, y and z with the separator between them.
  OutputFile& Fixed6Triple(const Vec3& v, char separator);
  OutputFile& Int(long long v);

  // Raw bytes, no translation.
  OutputFile& Bytes(const void* data, size_t size);
  // Current file offset of the next byte written and rewriting earlier bytes
  // (for chunk lengths patched after the body).
  uint64_t Offset() const { return flushed_ + buffer_.size(); }
  void Patch(uint64_t offset, const void* data, size_t size);

 private:
  // Fixed storage with a fill count: appending copies the bytes and nothing
  // else (no zero fill, no growth check beyond Reserve's flush).
  class FillBuffer {
   public:
    // Only while empty; keeps storage that is already large enough.
    void reserve(size_t n) {
      if (n <= capacity_) return;
      storage_.reset(new char[n]);
      capacity_ = n;
    }
    void clear() { fill_ = 0; }
    bool empty() const { return fill_ == 0; }
    size_t size() const { return fill_; }
    char* data() { return storage_.get(); }
    char* end() { return storage_.get() + fill_; }
    void Append(const void* bytes, size_t n) {
      std::memcpy(end(), bytes, n);
      fill_ += n;
    }
    void SetEnd(char* end) { fill_ = static_cast<size_t>(end - storage_.get()); }

   private:
    std::unique_ptr<char[]> storage_;
    size_t capacity_ = 0;
    size_t fill_ = 0;
  };

  static constexpr size_t kBufferSize = size_t{1} << 16;
  static constexpr size_t kShortText = 64;

  OutputFile& LongText(std::string_view s);
  // Fixed with the decimals a constant of the formatter.
  template <int decimals>
  OutputFile& FixedOf(double v);
  // Room for n more bytes (at most kBufferSize).
  void Reserve(size_t n) {
    if (buffer_.size() + n > kBufferSize) Flush();
  }
  void Flush();

  ReplacedFile replaced_;
  std::FILE* file_ = nullptr;
  FillBuffer buffer_;
  uint64_t flushed_ = 0;
  bool failed_ = false;
};

// Three "%lf" numbers; mode 0 separates by a blank, 2 by a tab, any other
// mode by a comma.
void WriteVec3(OutputFile& out, const Vec3& v, unsigned mode);

// Appends "%lf" of v to s.
void AppendFixed6(std::string& s, double v);

// Writes "%.*f" of v with the given decimals at out, which has room for 400
// characters; returns the end. The same characters as std::to_chars fixed.
char* FormatFixed(char* out, double v, int decimals);

}  // namespace zorvex
