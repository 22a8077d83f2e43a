/*
 * OutputFile collects bytes in a fixed FillBuffer and hands them to the FILE that ReplacedFile
 * opened, either when the buffer would overflow or when the file closes. Numbers are formatted
 * straight into the buffer's free end after Reserve makes room. For 0 to 6 decimals and magnitudes
 * under 1e12, fixed notation comes from exact 128-bit integer arithmetic; every other value goes
 * to std::to_chars. flushed_ counts the bytes already passed to fwrite, so Offset and Patch can
 * address file positions. failed_ gathers every write failure, and Close uses it to decide whether
 * the new file replaces its target.
 */
#include "formats/text_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zorvex {

namespace {
// Fixed notation of a double needs at most 309 integer digits plus decimals.
constexpr size_t kMaxNumber = 400;

// Indexed by the decimal count 0 to 6; entry d is the scale that turns d decimals into an integer.
constexpr uint64_t kPowersOfTen[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Below this magnitude every value times 10^6 rounds to an integer under
// 2^63, which the short path handles.
constexpr double kShortLimit = 1e12;

// Two decimal digits per entry, "00" to "99".
constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The low `count` decimal digits of value, zero-filled, at out.
template <int count>
char* WriteDigits(char* out, uint64_t value) {
  int k = count;
  // Fills pairs from the right end. For count 3 and value 42, "42" goes to out+1 and value becomes
  // 0, then out[0] gets '0', giving "042".
  for (; k >= 2; k -= 2) {
    std::memcpy(out + k - 2, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (k == 1) out[0] = static_cast<char>('0' + value % 10);
  return out + count;
}

// The exact binary value m * 2^-s times 10^d rounded half to even, as printf
// rounds in the default mode; m * 10^d < 2^73 fits 128 bits, so no digit is
// ever estimated. The decimals are a constant so that every division by a
// power of ten becomes a multiplication.
template <int decimals>
char* FormatFixedShort(char* out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if (bits >> 63) *out++ = '-';
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0)
    exponent = 1;  // subnormal
  else
    mantissa |= uint64_t{1} << 52;
  // The value is mantissa * 2^-shift: 1023 of exponent bias plus 52 mantissa bits. For 1.0 the
  // exponent is 1023 and the mantissa 2^52, so the shift is 52.
  int shift = 1075 - exponent;  // at least 13 below the limit
  constexpr uint64_t scale = kPowersOfTen[decimals];
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * scale;
  // For shifts of 84 and more, rounded stays 0, so a tiny negative value prints as "-0" with zero
  // decimals, as printf prints it.
  uint64_t rounded = 0;
  // From a shift of 84 on, the value is under half of the last decimal.
  if (shift < 84) {
    rounded = static_cast<uint64_t>(scaled >> shift);
    unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    // Ties go to the even neighbour. 2.5 with 0 decimals gives scaled 5*2^50 and shift 51, so
    // rounded is 2 and rest equals half; 2 is even, so it prints "2".
    if (rest > half || (rest == half && (rounded & 1))) ++rounded;
  }
  // For 1.25 with 1 decimal, rounded is 12 (the tie 12.5 goes to even), giving integer 1 and the
  // decimal digit 2, so "1.2".
  uint64_t integer = rounded / scale;
  if (integer < 10)
    *out++ = static_cast<char>('0' + integer);
  else
    out = std::to_chars(out, out + 24, integer).ptr;
  if constexpr (decimals == 0) return out;
  *out++ = '.';
  return WriteDigits<decimals>(out, rounded % scale);
}

template <int decimals>
char* FormatFixedOf(char* out, double v) {
  // NaN fails this comparison and infinity exceeds the limit, so both take std::to_chars, as do
  // all values of 1e12 and above.
  if (std::fabs(v) < kShortLimit) return FormatFixedShort<decimals>(out, v);
  return std::to_chars(out, out + kMaxNumber, v, std::chars_format::fixed, decimals).ptr;
}

}  // namespace

// Maps the runtime decimal count onto the template instances. Any other count goes to
// std::to_chars with that precision.
char* FormatFixed(char* out, double v, int decimals) {
  switch (decimals) {
    case 0: return FormatFixedOf<0>(out, v);
    case 1: return FormatFixedOf<1>(out, v);
    case 2: return FormatFixedOf<2>(out, v);
    case 3: return FormatFixedOf<3>(out, v);
    case 4: return FormatFixedOf<4>(out, v);
    case 5: return FormatFixedOf<5>(out, v);
    case 6: return FormatFixedOf<6>(out, v);
    default: return std::to_chars(out, out + kMaxNumber, v, std::chars_format::fixed, decimals).ptr;
  }
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const std::string& path) {
  // Closing first flushes and commits any file still open, before its buffer is reused.
  Close();
  file_ = replaced_.Open(path);
  failed_ = false;
  // Offsets restart at 0 for the new file.
  flushed_ = 0;
  buffer_.clear();
  // reserve only grows storage, so reopening keeps the buffer already allocated.
  buffer_.reserve(kBufferSize + kMaxNumber);
  return file_ != nullptr;
}

bool OutputFile::Close() {
  if (!file_) return true;
  // Flushing before ferror lets a failure in the last write count as well.
  Flush();
  if (std::ferror(file_)) failed_ = true;
  if (!replaced_.Close(!failed_)) failed_ = true;
  // With file_ null, every later write does nothing and a second Close returns true.
  file_ = nullptr;
  return !failed_;
}

void OutputFile::Flush() {
  if (!file_ || buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  // flushed_ advances even after a short write, so Offset keeps counting every byte given; failed_
  // carries the error.
  flushed_ += buffer_.size();
  buffer_.clear();
}

OutputFile& OutputFile::LongText(std::string_view s) {
  if (!file_) return *this;
  while (!s.empty()) {
    // Splits at each '\n'. For "a\nb", this writes "a", then "\r\n", then "b". A trailing '\n'
    // leaves s empty, which ends the loop.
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
  // A newline goes through Text so that it becomes "\r\n".
  if (c == '\n') return Text("\n");
  return Bytes(&c, 1);
}

OutputFile& OutputFile::Fixed(double v, int decimals) {
  if (!file_) return *this;
  // Guarantees the formatter's up to 400 characters land inside the buffer, with no bound check
  // while writing.
  Reserve(kMaxNumber);
  buffer_.SetEnd(FormatFixed(buffer_.end(), v, decimals));
  return *this;
}

template <int decimals>
OutputFile& OutputFile::FixedOf(double v) {
  if (!file_) return *this;
  Reserve(kMaxNumber);
  buffer_.SetEnd(FormatFixedOf<decimals>(buffer_.end(), v));
  return *this;
}

OutputFile& OutputFile::Fixed6(double v) { return FixedOf<6>(v); }
OutputFile& OutputFile::Fixed3(double v) { return FixedOf<3>(v); }

OutputFile& OutputFile::Fixed6Triple(const Vec3& v, char separator) {
  if (!file_) return *this;
  // Room for three numbers and the two separators.
  Reserve(3 * kMaxNumber + 2);
  char* end = FormatFixedOf<6>(buffer_.end(), v.x);
  *end++ = separator;
  end = FormatFixedOf<6>(end, v.y);
  *end++ = separator;
  buffer_.SetEnd(FormatFixedOf<6>(end, v.z));
  return *this;
}

OutputFile& OutputFile::Int(long long v) {
  // 24 characters hold every long long, sign included.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, v);
  return Bytes(digits, static_cast<size_t>(result.ptr - digits));
}

OutputFile& OutputFile::Bytes(const void* data, size_t size) {
  if (!file_) return *this;
  // A block larger than the buffer is written directly. The pending bytes are flushed first so the
  // file keeps the order of the calls.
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
  // The target still lies in the buffer, at offset minus the bytes already flushed.
  if (offset >= flushed_) {
    std::memcpy(buffer_.data() + (offset - flushed_), data, size);
    return;
  }
  // Flushing first puts the whole range into the file, including any part still buffered, so one
  // seek and write covers it; the position is then restored for later appends.
  Flush();
  long back = std::ftell(file_);
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || std::fwrite(data, 1, size, file_) != size ||
      std::fseek(file_, back, SEEK_SET) != 0)
    failed_ = true;
}

void WriteVec3(OutputFile& out, const Vec3& v, unsigned mode) {
  char separator = mode == 0 ? ' ' : mode == 2 ? '\t' : ',';
  out.Fixed6Triple(v, separator);
}

void AppendFixed6(std::string& s, double v) {
  // A buffer of kMaxNumber meets FormatFixed's requirement for room.
  char buffer[kMaxNumber];
  s.append(buffer, FormatFixed(buffer, v, 6));
}

}  // namespace zorvex
