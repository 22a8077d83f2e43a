#include "formats/raw/raw_reader.h"

using namespace std::string_literals;

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/command_line.h"
#include "e2e/e2e_util.h"

namespace zorvex {
namespace {

TEST(RawLine, Classification) {
  struct Case {
    const char* text;
    RawLineKind kind;
  } cases[] = {
      {"\n", BlankLine},
      {"    \n", BlankLine},
      {"// 1 2 3 4 5 6 7 8 9\n", CommentLine},
      {"  //x\n", CommentLine},
      {"1 2 3 4 5 6 7 8 9\n", TriangleLine},
      {"   -1 2 3 4 5 6 7 8 9 10 junk\n", TriangleLine},
      {"1\t2\t3\t4\t5\t6\t7\t8\t9", TriangleLine},
      {"1e1 2E-1 3 4 5 6 7 8 9x\n", TriangleLine},
      {"1 2 3 4 5 6 7 8\n", BadNumberLine},
      {"1,2,3,4,5,6,7,8,9\n", BadNumberLine},
      {"-5 a\n", BadNumberLine},
      {"\t1 2 3 4 5 6 7 8 9\n", NameLine},
      {".5 2 3 4 5 6 7 8 9\n", NameLine},
      {"+1 2 3 4 5 6 7 8 9\n", NameLine},
      {"-.5 2 3 4 5 6 7 8 9\n", NameLine},
      {"cube\n", NameLine},
      {"   ", NameLine},
      {"", NameLine},
  };
  for (const Case& c : cases) {
    std::string name;
    CornerTriple p;
    EXPECT_EQ(ClassifyRawLine(c.text, name, p, 0), c.kind) << c.text;
  }
}

TEST(RawLine, NameStartsAfterBlanksAndKeepsItsLineFeed) {
  std::string name;
  CornerTriple p;
  ClassifyRawLine("   my cube \n", name, p, 0);
  EXPECT_EQ(name, "my cube \n");
  std::string longName(400, 'a');
  ClassifyRawLine(longName + "\n", name, p, 0);
  EXPECT_EQ(name, std::string(255, 'a'));
}

TEST(RawLine, SwapModes) {
  struct Case {
    unsigned mode;
    Vec3 first, last;
  } cases[] = {{0, {1, 2, 3}, {7, 8, 9}}, {1, {2, 1, 3}, {8, 7, 9}}, {2, {3, 2, 1}, {9, 8, 7}}, {3, {1, 3, 2}, {7, 9, 8}}};
  for (const Case& c : cases) {
    std::string name;
    CornerTriple p;
    ASSERT_EQ(ClassifyRawLine("1 2 3 4 5 6 7 8 9\n", name, p, c.mode), TriangleLine);
    EXPECT_TRUE(p[0].x == c.first.x && p[0].y == c.first.y && p[0].z == c.first.z) << c.mode;
    EXPECT_TRUE(p[2].x == c.last.x && p[2].y == c.last.y && p[2].z == c.last.z) << c.mode;
  }
}

TEST(RawLine, NumbersReadExactlyAsScanfReadsThem) {
  const char* lines[] = {
      "1 2 3 4 5 6 7 8 9",
      "0.1 0.2 0.30000000000000004 1e-320 2.5e308 1e999 -0 7 8",
      "0x1p3 0X.8 1 2 3 4 5 6 7",
      "inf -INF nan -nan infinity NaN(123) 1 2 3",
      "1e 2 3 4 5 6 7 8 9",
      "1e+ 2 3",
      "1.5x 2",
      "5. .5 -.5 +.5 +5 1 2 3 4",
      "1\v2\f3\r4\n5 6 7 8 9",
      "123456789012345678901234567890 1 2 3 4 5 6 7 8",
      "1 2 3 4 5 6 7 8 9e",
      "- 1 2",
  };
  for (const char* line : lines) {
    double ours[9], theirs[9];
    std::fill(ours, ours + 9, -12345.0);
    std::fill(theirs, theirs + 9, -12345.0);
    int n = ScanNineNumbers(line, ours);
    int m = std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &theirs[0], &theirs[1], &theirs[2], &theirs[3],
                        &theirs[4], &theirs[5], &theirs[6], &theirs[7], &theirs[8]);
    EXPECT_EQ(n, std::max(m, 0)) << line;
    for (int i = 0; i < n; ++i) EXPECT_EQ(std::memcmp(&ours[i], &theirs[i], sizeof(double)), 0) << line << " #" << i;
  }
}

TEST(RawLine, ThirteenNumbersReadExactlyAsScanfReadsThem) {
  const char* lines[] = {
      "0.5 0.5 0.5 0 0 0 0 1 0 1 0 0",  "1 2 3 4 5 6 7 8 9 10 11 12 13 14", "1 2 3 4 5 6 7 8 9 10 11 x12",
      "1 2 3 4 5 6 7 8 9 10 11 +12",    "1 2 3 4 5 6 7 8 9 10 11 12e",     "1 2 3 4 5 6 7 8 9 10 11 nan",
  };
  for (const char* line : lines) {
    double ours[13], theirs[13];
    std::fill(ours, ours + 13, -12345.0);
    std::fill(theirs, theirs + 13, -12345.0);
    int n = ScanThirteenNumbers(line, ours);
    double* t = theirs;
    int m = std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4],
                        &t[5], &t[6], &t[7], &t[8], &t[9], &t[10], &t[11], &t[12]);
    EXPECT_EQ(n, std::max(m, 0)) << line;
    for (int i = 0; i < n; ++i) EXPECT_EQ(std::memcmp(&ours[i], &theirs[i], sizeof(double)), 0) << line << " #" << i;
  }
}

TEST(RawLine, TwelveNumbersAreAColourBeforeTheTriangle) {
  struct Case {
    const char* text;
    unsigned mode;
    bool coloured;
    Vec3 first, last;
  } cases[] = {
      {"0.5 0.25 1 1 2 3 4 5 6 7 8 9\n", 0, true, {1, 2, 3}, {7, 8, 9}},
      {"0 0 0 1 2 3 4 5 6 7 8 9 trailing words\n", 0, true, {1, 2, 3}, {7, 8, 9}},
      {"1 0 0.5 1 2 3 4 5 6 7 8 9\n", 1, true, {2, 1, 3}, {8, 7, 9}},  // the swap moves the points only
      // Not a colour: the first nine numbers stay the triangle, as always.
      {"2 0 0 1 2 3 4 5 6 7 8 9\n", 0, false, {2, 0, 0}, {4, 5, 6}},
      {"0.5 -0.5 0 1 2 3 4 5 6 7 8 9\n", 0, false, {0.5, -0.5, 0}, {4, 5, 6}},
      {"0.5 0.5 0.5 1 2 3 4 5 6 7 8 9 10\n", 0, false, {0.5, 0.5, 0.5}, {4, 5, 6}},
      {"0.5 0.5 0.5 1 2 3 4 5 6 7 8\n", 0, false, {0.5, 0.5, 0.5}, {4, 5, 6}},
      {"1 2 3 4 5 6 7 8 9\n", 0, false, {1, 2, 3}, {7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::string name;
    CornerTriple p;
    std::optional<Colour> colour = Colour{9, 9, 9};
    ASSERT_EQ(ClassifyRawLine(c.text, name, p, c.mode, &colour), TriangleLine) << c.text;
    EXPECT_EQ(colour.has_value(), c.coloured) << c.text;
    EXPECT_TRUE(p[0].x == c.first.x && p[0].y == c.first.y && p[0].z == c.first.z) << c.text;
    EXPECT_TRUE(p[2].x == c.last.x && p[2].y == c.last.y && p[2].z == c.last.z) << c.text;
  }
  std::string name;
  CornerTriple p;
  std::optional<Colour> colour;
  ClassifyRawLine("0.5 0.25 1 1 2 3 4 5 6 7 8 9\n", name, p, 0, &colour);
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->r, 0.5f);
  EXPECT_EQ(colour->g, 0.25f);
  EXPECT_EQ(colour->b, 1.0f);
}

// A RAW file whose lines carry colours, converted to OBJ and mesh2: each
// distinct colour is one material, in the order the colours first appear.
TEST(RawColours, EachColourIsAMaterialOfTheOutputs) {
  e2e::ScratchDir dir;
  e2e::WriteFile(dir / "WithColor.raw", e2e::Fixture("appearance/withcolor/WithColor.raw"));
  for (const char* type : {"/o13", "/o16"}) {
    e2e::RunResult r = e2e::RunZorvex(std::string("WithColor.raw ") + type, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  for (const char* file : {"WithColor.obj", "WithColor.mtl", "WithColor.inc"}) {
    EXPECT_EQ(e2e::ReadFile(dir / file), e2e::Crlf(e2e::Fixture(std::string("appearance/withcolor/") + file))) << file;
  }
  // Nine numbers a line: no material, no library.
  e2e::WriteFile(dir / "plain.raw", "1 0 0 0 1 0 0 0 1\n");
  ASSERT_EQ(e2e::RunZorvex("plain.raw /o13", dir.path()).status, 0);
  EXPECT_TRUE(e2e::fs::exists(dir / "plain.obj"));
  EXPECT_FALSE(e2e::fs::exists(dir / "plain.mtl"));
  EXPECT_EQ(e2e::ReadFile(dir / "plain.obj").find("mtllib"), std::string::npos);
}

class ScanPass : public ::testing::Test {
 protected:
  ObjectTable Scan(const std::string& bytes, double sizing = 1.0) {
    e2e::WriteFile(dir_ / "m.raw", bytes);
    Settings s;
    InitSettings(s);
    s.inputFile = {1, (dir_ / "m.raw").string()};
    FinishSettings(s);
    s.sizing.value = sizing;
    ObjectTable table;
    EXPECT_EQ(ScanRawFile(s, table), WholeFile::kRead);
    return table;
  }
  e2e::ScratchDir dir_;
};

TEST_F(ScanPass, EmptyFileHasTwoEmptyEntries) {
  ObjectTable t = Scan("");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].triangleCount, 0);
  EXPECT_EQ(t[1].triangleCount, 0);
  EXPECT_FALSE(t[1].name.has_value());
}

TEST_F(ScanPass, TrianglesBeforeTheFirstNameBelongToIt) {
  ObjectTable t = Scan("0 0 0 1 0 0 0 2 0\nB\n0 0 3 1 0 0 0 2 0\nC\n");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(*t[1].name, "B\n");
  EXPECT_EQ(t[1].triangleCount, 2);
  EXPECT_EQ(t[1].boundsMax.y, 2.0);
  EXPECT_EQ(t[1].boundsMax.z, 3.0);
  EXPECT_EQ(*t[2].name, "C\n");
  EXPECT_EQ(t[2].triangleCount, 0);
  EXPECT_EQ(t[2].index, 2);
  EXPECT_EQ(t[0].triangleCount, 2);
}

TEST_F(ScanPass, TextModeReading) {
  // CR dropped, 0x1A ends the file, a NUL ends the text of its line.
  ObjectTable t = Scan("a\r\n1 2 3 4 5 6 7 8 9\r\nb\0 1 2 3 4 5 6 7 8 9\n1 1 1 2 2 2 3 3 4\n\x1A" "c\n1 2 3 4 5 6 7 8 9\n"s);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(*t[1].name, "a\n");
  EXPECT_EQ(*t[2].name, "b");
  EXPECT_EQ(t[2].triangleCount, 1);
  EXPECT_EQ(t[0].triangleCount, 2);
}

// Lines are searched many bytes at a time: a byte that ends or cuts the
// text counts wherever it falls in the block.
TEST_F(ScanPass, TextModeBytesAtEveryOffset) {
  for (size_t k = 0; k < 40; ++k) {
    std::string head(k + 1, 'x');
    head[0] = 'n';
    std::string named = head;
    named += "yy\n";
    auto file = [&](char stop) {
      std::string text = head;
      text += stop;
      text += "yy\n1 2 3 4 5 6 7 8 9\n";
      return text;
    };
    ObjectTable t = Scan(file('\r'));
    EXPECT_EQ(*t[1].name, named) << k;
    EXPECT_EQ(t[0].triangleCount, 1) << k;
    t = Scan(file('\0'));
    EXPECT_EQ(*t[1].name, head) << k;
    EXPECT_EQ(t[0].triangleCount, 1) << k;
    t = Scan(file('\x1A'));
    EXPECT_EQ(*t[1].name, head) << k;
    EXPECT_EQ(t[0].triangleCount, 0) << k;
  }
}

TEST_F(ScanPass, SizingAndNonFinitePoints) {
  ObjectTable t = Scan("1e999 0 0 1 0 0 0 1 0\n-1 0 0 1 0 0 0 1 0\n", 2.0);
  EXPECT_EQ(t[1].triangleCount, 2);
  EXPECT_EQ(t[1].boundsMin.x, -2.0);
  EXPECT_EQ(t[1].boundsMax.x, 2.0);
  EXPECT_EQ(t[0].boundsMin.x, -2.0);
}

TEST(RawInput, LongLinesAreReadWhole) {
  e2e::ScratchDir dir;
  std::string padding(1000, ' ');
  e2e::WriteFile(dir / "m.raw", "x\n1 2 3 4 5 6" + padding + " 7 8 9\n");
  Settings s;
  InitSettings(s);
  s.inputFile = {1, (dir / "m.raw").string()};
  FinishSettings(s);
  ObjectTable t;
  ASSERT_EQ(ScanRawFile(s, t), WholeFile::kRead);
  EXPECT_EQ(t[1].triangleCount, 1);
  EXPECT_EQ(t.size(), 2u);
}

}  // namespace
}  // namespace zorvex

namespace zorvex {
namespace {

// The scan without bounds classifies lines without converting plain numbers;
// its counts (which size the vertex table) must be those of the full scan,
// and the second pass must gather the bounds the full scan gives.
TEST(ScanWithoutBounds, SameCountsAndSecondPassBounds) {
  const std::string files[] = {
      "0 0 0 1 0 0 0 2 0\nB\n0 0 3 1 0 0 0 2 0\nC\n1 1 1 2 2 2 3 3 9\n",
      // Lines the plain check must leave to the full parse, or classify alike.
      "x\n1.5.3 2 3 4 5 6 7 8 9\n1e5 2 3 4 5 6 7 8 9\n-.5 .5 5. 1 2 3 4 5 6\n.5 1 2 3 4 5 6 7 8\n"
      "1 2 3 4 5 6 7 8 9x\n1 2 3 4 5 6 7 8 9 10 junk\n1 2 3 4 5 6 7 8\n- 1 2 3 4 5 6 7 8 9\n"
      "1\v2\f3\t4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9-\n1 2 3 4 5 6 7 8 --9\n"
      "12345678901234567890123456789012345678901234567890 0 0 1 0 0 0 1 0\n"
      "0.00000000000000000000000000000000000000000001 0 0 1 0 0 0 1 5\n",
      // Non-finite and signed zeros, whose order decides the bounds' zeros.
      "a\n-0 0 -0 1 0 0 0 1 0\n0 -0 0 -1 0 0 0 -1 0\nb\n1e999 0 0 1 0 0 0 1 0\nnan 1 1 1 1 1 1 1 1\n"
      "-2 0 0 1 0 0 0 1 0\n-0 -0 -0 1 1 1 2 2 2\n",
      "just a name\n",
  };
  for (const std::string& bytes : files) {
    e2e::ScratchDir dir;
    e2e::WriteFile(dir / "m.raw", bytes);
    Settings s;
    InitSettings(s);
    s.inputFile = {1, (dir / "m.raw").string()};
    FinishSettings(s);
    s.sizing.value = 1.5;
    ObjectTable full, quick;
    ASSERT_EQ(ScanRawFile(s, full, true), WholeFile::kRead);
    ASSERT_EQ(ScanRawFile(s, quick, false), WholeFile::kRead);
    ASSERT_EQ(full.size(), quick.size()) << bytes;
    RawInput input;
    ASSERT_TRUE(input.Open(s.inputFile.path));
    for (size_t slot = 1; slot < quick.size(); ++slot) {
      EXPECT_EQ(full[slot].triangleCount, quick[slot].triangleCount) << bytes << slot;
      if (quick[slot].triangleCount == 0) continue;
      ObjectMesh mesh(static_cast<uint32_t>(quick[slot].triangleCount));
      ReadRawTriangles(mesh, s, quick[slot], input, nullptr, nullptr, &quick[slot]);
      for (const auto& [want, got] : {std::pair{full[slot].boundsMin, quick[slot].boundsMin},
                                      std::pair{full[slot].boundsMax, quick[slot].boundsMax}})
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << bytes << slot;
    }
    EXPECT_EQ(full[0].triangleCount, quick[0].triangleCount);
    RawInput whole;
    ASSERT_TRUE(whole.Open(s.inputFile.path));
    ObjectMesh mesh(1);
    ReadRawTriangles(mesh, s, quick[0], whole, nullptr, nullptr, &quick[0]);
    EXPECT_EQ(std::memcmp(&full[0].boundsMin, &quick[0].boundsMin, sizeof(Vec3)), 0) << bytes;
    EXPECT_EQ(std::memcmp(&full[0].boundsMax, &quick[0].boundsMax, sizeof(Vec3)), 0) << bytes;
  }
}

}  // namespace
}  // namespace zorvex
