// The floor a RAW conversion is measured against: read the file, convert every
// number of every triangle line with std::from_chars and print each line back
// with std::to_chars "%.6f" through one big buffer, "\r\n" line ends, nothing
// else. With "18" each line's nine numbers are printed twice (the width of a
// line with corner normals), with "9" once.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "9") != 0 && std::strcmp(argv[1], "18") != 0)) {
    std::fprintf(stderr, "usage: zorvex_floor 9|18 in.raw out.raw\n");
    return 2;
  }
  bool twice = std::strcmp(argv[1], "18") == 0;
  std::FILE* in = std::fopen(argv[2], "rb");
  if (!in) return 1;
  std::vector<char> text;
  char block[1 << 16];
  for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.insert(text.end(), block, block + n);
  std::fclose(in);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  std::vector<char> buffer(1 << 20);
  size_t fill = 0;
  auto flush = [&] {
    std::fwrite(buffer.data(), 1, fill, out);
    fill = 0;
  };
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!lineEnd) lineEnd = end;
    double v[9];
    int count = 0;
    const char* s = p;
    while (count < 9) {
      while (s < lineEnd && (*s == ' ' || *s == '\t' || *s == '\r')) ++s;
      auto result = std::from_chars(s, lineEnd, v[count]);
      if (result.ec != std::errc()) break;
      s = result.ptr;
      ++count;
    }
    if (count == 9) {
      if (fill + 2 * 9 * 400 > buffer.size()) flush();
      char* o = buffer.data() + fill;
      for (int pass = 0; pass < (twice ? 2 : 1); ++pass)
        for (int k = 0; k < 9; ++k) {
          if (pass + k > 0) *o++ = ' ';
          o = std::to_chars(o, o + 400, v[k], std::chars_format::fixed, 6).ptr;
        }
      *o++ = '\r';
      *o++ = '\n';
      fill = static_cast<size_t>(o - buffer.data());
    }
    p = lineEnd + 1;
  }
  flush();
  return std::fclose(out) == 0 ? 0 : 1;
}
