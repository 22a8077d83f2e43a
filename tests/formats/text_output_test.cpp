#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "formats/text_output.h"

namespace zorvex {
namespace {

std::string Printf(double v, int decimals) {
  char text[512];
  int n = std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return std::string(text, static_cast<size_t>(n));
}

std::string ToChars(double v, int decimals) {
  char text[512];
  return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr);
}

std::string Formatted(double v, int decimals) {
  char text[512];
  return std::string(text, FormatFixed(text, v, decimals));
}

// Counts the values where FormatFixed differs from printf or from
// std::to_chars (what the output used before), reporting the first few.
class Checker {
 public:
  void Check(double v, int decimals = 6) {
    ++checked_;
    std::string want = Printf(v, decimals), got = Formatted(v, decimals);
    if (want == got && ToChars(v, decimals) == got) return;
    if (++failures_ <= 5) ADD_FAILURE() << "%." << decimals << "f of " << std::hexfloat << v << ": printf " << want << ", ours " << got;
  }
  long long Failures() const { return failures_; }
  long long Checked() const { return checked_; }

 private:
  long long failures_ = 0;
  long long checked_ = 0;
};

double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(FormatFixed, KnownValues) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {0.0, 6, "0.000000"},          {-0.0, 6, "-0.000000"},       {1.0, 6, "1.000000"},
      {-2.5, 6, "-2.500000"},        {0.0000005, 6, "0.000000"},   {0.0000015, 6, "0.000002"},
      {-0.0000004, 6, "-0.000000"},  {1.0 / 128, 6, "0.007812"},   {3.0 / 128, 6, "0.023438"},
      {0.5, 0, "0"},                 {1.5, 0, "2"},                {2.5, 0, "2"},
      {0.0625, 3, "0.062"},          {0.1875, 3, "0.188"},         {123456.0004999, 3, "123456.000"},
      {999999999999.9999, 6, "999999999999.999878"},               {1e12, 6, "1000000000000.000000"},
      {5e-324, 6, "0.000000"},       {-5e-324, 6, "-0.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(Printf(c.v, c.decimals), c.text) << c.v;
  }
  EXPECT_EQ(Formatted(1e300, 0), Printf(1e300, 0));
  EXPECT_EQ(Formatted(-1e300, 6), Printf(-1e300, 6));
  EXPECT_EQ(Formatted(std::numeric_limits<double>::infinity(), 6), "inf");
  EXPECT_EQ(Formatted(-std::numeric_limits<double>::quiet_NaN(), 6), "-nan");
}

// Values where "%.6f" and "%.3f" round: every tie (an odd multiple of 2^-7
// for six decimals, of 2^-4 for three) and its two neighbours, random bit
// patterns over every exponent, subnormals, signed zeros and values around
// the limit of the short path. CI runs a sample of a few seconds;
// ZORVEX_FIXED_VALUES=n runs n random patterns (three values each) and the
// ties of the first n/4 odd numbers (twelve values each).
TEST(FormatFixed, AgreesWithPrintf) {
  long long randomCount = 200000;
  long long oddLimit = 1 << 17;
  if (const char* env = std::getenv("ZORVEX_FIXED_VALUES")) {
    randomCount = std::atoll(env);
    oddLimit = std::max(oddLimit, 2 * (randomCount / 4));
  }
  Checker checker;
  for (int sign : {1, -1}) {
    for (long long odd = 1; odd < oddLimit; odd += 2) {
      for (int decimals : {6, 3}) {
        double tie = sign * std::ldexp(static_cast<double>(odd), decimals == 6 ? -7 : -4);
        checker.Check(tie, decimals);
        checker.Check(std::nextafter(tie, 0.0), decimals);
        checker.Check(std::nextafter(tie, 2 * tie), decimals);
      }
    }
  }
  std::mt19937_64 rng(20261212);
  for (long long i = 0; i < randomCount; ++i) {
    uint64_t bits = rng();
    checker.Check(FromBits(bits));
    // The same mantissa with an exponent near the short path's range.
    uint64_t exponent = 1023 - 40 + (bits >> 58) + (rng() % 32);
    checker.Check(FromBits((bits & 0x800FFFFFFFFFFFFFull) | (exponent << 52)));
    checker.Check(FromBits(bits & 0x800FFFFFFFFFFFFFull));  // subnormal
  }
  for (double limit : {1e12, 9.999999e11, 2.0e12, 1e18, 1.7976931348623157e308}) {
    double v = limit;
    for (int k = 0; k < 100; ++k, v = std::nextafter(v, 0.0)) {
      checker.Check(v);
      checker.Check(-v);
    }
  }
  checker.Check(0.0);
  checker.Check(-0.0);
  EXPECT_EQ(checker.Failures(), 0) << "of " << checker.Checked();
}

TEST(OutputFile, NumbersAcrossBufferFlushesAndPatches) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "zorvex_text_output_test.txt";
  std::string expected;
  {
    OutputFile out;
    ASSERT_TRUE(out.Open(path.string()));
    out.Bytes("LEN?", 4);
    expected = "LEN?";
    // Enough numbers to pass the buffer size several times over.
    for (int i = 0; i < 40000; ++i) {
      double v = (i - 20000) / 7.0;
      out.Fixed6(v).Char(' ').Fixed3(v).Text("\n");
      expected += Printf(v, 6) + " " + Printf(v, 3) + "\r\n";
    }
    out.Int(-42);
    expected += "-42";
    uint64_t end = out.Offset();
    EXPECT_EQ(end, expected.size());
    out.Patch(0, "LEN!", 4);
    expected.replace(0, 4, "LEN!");
    ASSERT_TRUE(out.Close());
  }
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, expected);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace zorvex
