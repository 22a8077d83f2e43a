#include "formats/text_output.h"

#include <charconv>
#include <cstring>

namespace zorvex {

namespace {
constexpr size_t kBufferSize = 1 << 16;
// Fixed notation of a double needs at most 309 integer digits plus decimals.
constexpr size_t kMaxNumber = 400;
}  // namespace

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& path) {
  Close();
  file_ = replaced_.Open(path);
  failed_ = false;
  flushed_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize + kMaxNumber);
  return file_ != nullptr;
}

bool OutputFile::Close() {
  if (!file_) return true;
  Flush();
  if (std::ferror(file_)) failed_ = true;
  if (!replaced_.Close(!failed_)) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void OutputFile::Flush() {
  if (!file_ || buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  flushed_ += buffer_.size();
  buffer_.clear();
}

void OutputFile::Reserve(size_t n) {
  if (buffer_.size() + n > kBufferSize) Flush();
}

OutputFile& OutputFile::Text(std::string_view s) {
  if (!file_) return *this;
  while (!s.empty()) {
    size_t lineFeed = s.find('\n');
    std::string_view piece = s.substr(0, lineFeed);
    Bytes(piece.data(), piece.size());
    if (lineFeed == std::string_view::npos) break;
    Bytes("\r\n", 2);
    s.remove_prefix(lineFeed + 1);
  }
  return *this;
}

OutputFile& OutputFile::Char(char c) {
  if (c == '\n') return Text("\n");
  return Bytes(&c, 1);
}

OutputFile& OutputFile::Fixed(double v, int decimals) {
  if (!file_) return *this;
  Reserve(kMaxNumber);
  size_t used = buffer_.size();
  buffer_.resize(used + kMaxNumber);
  auto result = std::to_chars(buffer_.data() + used, buffer_.data() + used + kMaxNumber, v,
                              std::chars_format::fixed, decimals);
  buffer_.resize(static_cast<size_t>(result.ptr - buffer_.data()));
  return *this;
}

OutputFile& OutputFile::Fixed6(double v) { return Fixed(v, 6); }
OutputFile& OutputFile::Fixed3(double v) { return Fixed(v, 3); }

OutputFile& OutputFile::Int(long long v) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, v);
  return Bytes(digits, static_cast<size_t>(result.ptr - digits));
}

OutputFile& OutputFile::Bytes(const void* data, size_t size) {
  if (!file_) return *this;
  if (size > kBufferSize) {
    Flush();
    if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
    flushed_ += size;
    return *this;
  }
  Reserve(size);
  const char* bytes = static_cast<const char*>(data);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return *this;
}

void OutputFile::Patch(uint64_t offset, const void* data, size_t size) {
  if (!file_) return;
  if (offset >= flushed_) {
    std::memcpy(buffer_.data() + (offset - flushed_), data, size);
    return;
  }
  Flush();
  long back = std::ftell(file_);
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || std::fwrite(data, 1, size, file_) != size ||
      std::fseek(file_, back, SEEK_SET) != 0)
    failed_ = true;
}

void WriteVec3(OutputFile& out, const Vec3& v, unsigned mode) {
  char separator = mode == 0 ? ' ' : mode == 2 ? '\t' : ',';
  out.Fixed6(v.x).Char(separator).Fixed6(v.y).Char(separator).Fixed6(v.z);
}

void AppendFixed6(std::string& s, double v) {
  char buffer[kMaxNumber];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
  s.append(buffer, result.ptr);
}

}  // namespace zorvex
