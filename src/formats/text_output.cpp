#include "formats/text_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zorvex {

namespace {
constexpr size_t kBufferSize = 1 << 16;
// Fixed notation of a double needs at most 309 integer digits plus decimals.
constexpr size_t kMaxNumber = 400;

constexpr uint64_t kPowersOfTen[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Below this magnitude every value times 10^6 rounds to an integer under
// 2^63, which the short path handles.
constexpr double kShortLimit = 1e12;

// The exact binary value m * 2^-s times 10^d rounded half to even, as printf
// rounds in the default mode; m * 10^d < 2^73 fits 128 bits, so no digit is
// ever estimated.
char* FormatFixedShort(char* out, double v, int decimals) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (bits >> 63) *out++ = '-';
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0)
    exponent = 1;  // subnormal
  else
    mantissa |= uint64_t{1} << 52;
  int shift = 1075 - exponent;  // at least 13 below the limit
  uint64_t scale = kPowersOfTen[decimals];
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * scale;
  uint64_t rounded = 0;
  // From a shift of 84 on, the value is under half of the last decimal.
  if (shift < 84) {
    rounded = static_cast<uint64_t>(scaled >> shift);
    unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1))) ++rounded;
  }
  out = std::to_chars(out, out + 24, rounded / scale).ptr;
  if (decimals == 0) return out;
  *out++ = '.';
  uint64_t fraction = rounded % scale;
  for (int k = decimals - 1; k >= 0; --k) {
    out[k] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + decimals;
}

}  // namespace

char* FormatFixed(char* out, double v, int decimals) {
  if (decimals >= 0 && decimals <= 6 && std::fabs(v) < kShortLimit) return FormatFixedShort(out, v, decimals);
  return std::to_chars(out, out + kMaxNumber, v, std::chars_format::fixed, decimals).ptr;
}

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
  buffer_.SetEnd(FormatFixed(buffer_.end(), v, decimals));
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
  buffer_.Append(data, size);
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
  s.append(buffer, FormatFixed(buffer, v, 6));
}

}  // namespace zorvex
