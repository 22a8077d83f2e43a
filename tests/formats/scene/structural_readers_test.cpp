// Formats with no reader we can install (Polyray, ASC, OBT, RPL, UDO) are
// read back here by small readers of their own grammar: each checks the
// syntax, that every count matches the list it announces and that every
// index lands inside its list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "scene_test_util.h"

namespace zorvex::scene_test {
namespace {

using e2e::ReadFile;
using e2e::ScratchDir;

// Splits text into lines, requiring "\r\n" at every line end.
std::vector<std::string> CrlfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last line end: " << text.substr(start);
      break;
    }
    EXPECT_EQ(text.find('\n', start), end + 1) << "bare line feed in line " << lines.size() + 1;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool IsInt(const std::string& s, long* value = nullptr) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  if (value) *value = v;
  return true;
}

// A number as the writers print it: optional minus, digits, a point and six decimals.
bool IsFixed6(const std::string& s) {
  size_t point = s.find('.');
  if (point == std::string::npos || s.size() - point - 1 != 6) return false;
  size_t digits = s[0] == '-' ? 1 : 0;
  if (point == digits) return false;
  for (size_t i = digits; i < s.size(); ++i)
    if (i != point && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool IsName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string Convert(const ScratchDir& dir, const std::string& options, const std::string& output) {
  ConvertSample(dir, options);
  return ReadFile(dir / output);
}

// Polyray: "define NAME object", "{", elements joined by "+", "}", "".
// An element is a polygon of 3 points or a patch of 3 points with normals.
TEST(StructuralReaders, Polyray) {
  ScratchDir dir;
  std::vector<std::string> lines = CrlfLines(Convert(dir, "/o3", "sample.inc"));
  int objects = 0, elements = 0;
  size_t i = 0;
  while (i < lines.size()) {
    std::vector<std::string> head = Words(lines[i]);
    ASSERT_EQ(head.size(), 3u) << lines[i];
    EXPECT_EQ(head[0], "define");
    EXPECT_TRUE(IsName(head[1]));
    EXPECT_EQ(head[2], "object");
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], "{");
    i += 2;
    for (int k = 0; i < lines.size() && lines[i] != "}"; ++k, ++i, ++elements) {
      const std::string& line = lines[i];
      EXPECT_EQ(line.substr(0, 3), k == 0 ? "\t  " : "\t+ ") << line;
      // The vectors: "<" x,y,z ">" with nothing else between the brackets.
      std::vector<std::string> vectors;
      for (size_t open = line.find('<'); open != std::string::npos; open = line.find('<', open + 1)) {
        size_t close = line.find('>', open);
        ASSERT_NE(close, std::string::npos) << line;
        std::string inner = line.substr(open + 1, close - open - 1);
        std::vector<std::string> parts;
        std::stringstream in(inner);
        for (std::string part; std::getline(in, part, ',');) parts.push_back(Words(part).empty() ? "" : Words(part)[0]);
        ASSERT_EQ(parts.size(), 3u) << line;
        for (const std::string& p : parts) EXPECT_TRUE(IsFixed6(p)) << p;
        vectors.push_back(inner);
      }
      bool polygon = line.find("object { polygon 3, <") == 3;
      bool patch = line.find("object { patch <") == 3;
      EXPECT_TRUE(polygon || patch) << line;
      EXPECT_EQ(vectors.size(), polygon ? 3u : 6u) << line;
      EXPECT_EQ(line.back(), '}') << line;
    }
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], "");
    i += 2;
    ++objects;
  }
  EXPECT_EQ(objects, kSampleObjects);
  EXPECT_EQ(elements, kSampleTriangles);
}

// ASC: per object a header with the counts, the numbered vertex list and the
// face list, each face followed by its smoothing line, then two empty lines.
TEST(StructuralReaders, Asc) {
  ScratchDir dir;
  std::vector<std::string> lines = CrlfLines(Convert(dir, "/o4", "sample.asc"));
  int objects = 0, faces = 0;
  size_t i = 0;
  while (i < lines.size()) {
    ASSERT_EQ(lines[i].rfind("Named object: \"", 0), 0u) << lines[i];
    EXPECT_TRUE(IsName(lines[i].substr(15, lines[i].size() - 16)));
    EXPECT_EQ(lines[i].back(), '"');
    std::vector<std::string> counts = Words(lines[i + 1]);
    ASSERT_EQ(counts.size(), 5u) << lines[i + 1];
    EXPECT_EQ(lines[i + 1].find("Tri-mesh, Vertices: "), 0u);
    EXPECT_NE(lines[i + 1].find("  Faces: "), std::string::npos);
    long vertexCount = 0, faceCount = 0;
    ASSERT_TRUE(IsInt(counts[2], &vertexCount) && IsInt(counts[4], &faceCount));
    i += 2;
    EXPECT_EQ(lines[i++], "Vertex list:");
    for (long v = 0; v < vertexCount; ++v, ++i) {
      std::vector<std::string> w = Words(lines[i]);
      ASSERT_EQ(w.size(), 8u) << lines[i];
      EXPECT_EQ(w[0] + " " + w[1], "Vertex " + std::to_string(v) + ":");
      EXPECT_EQ(w[2] + w[4] + w[6], "X:Y:Z:");
      EXPECT_TRUE(IsFixed6(w[3]) && IsFixed6(w[5]) && IsFixed6(w[7])) << lines[i];
    }
    EXPECT_EQ(lines[i++], "Face list:");
    for (long f = 0; f < faceCount; ++f, i += 2, ++faces) {
      std::vector<std::string> w = Words(lines[i]);
      ASSERT_EQ(w.size(), 8u) << lines[i];
      EXPECT_EQ(w[0] + " " + w[1], "Face " + std::to_string(f) + ":");
      const char* labels[] = {"A:", "B:", "C:"};
      for (int k = 0; k < 3; ++k) {
        long index = -1;
        EXPECT_EQ(w[2 + k].substr(0, 2), labels[k]);
        EXPECT_TRUE(IsInt(w[2 + k].substr(2), &index) && index >= 0 && index < vertexCount) << lines[i];
      }
      const char* flags[] = {"AB:", "BC:", "CA:"};
      for (int k = 0; k < 3; ++k) {
        std::string flag = w[5 + k];
        EXPECT_TRUE(flag == std::string(flags[k]) + "0" || flag == std::string(flags[k]) + "1") << lines[i];
      }
      EXPECT_EQ(lines[i + 1], "Smoothing: 1");
    }
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "");
    ++objects;
  }
  EXPECT_EQ(objects, kSampleObjects);
  EXPECT_EQ(faces, kSampleTriangles);
}

// OBT: magic and version, the counted vertex list of 16-bit integers, the
// counted triangle list of indices and a colour 0 to 15, two empty lines.
TEST(StructuralReaders, Obt) {
  ScratchDir dir;
  std::vector<std::string> lines = CrlfLines(Convert(dir, "/o5", "sample.obt"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "HM_OBT");
  EXPECT_EQ(lines[1], "2.00");
  long vertexCount = 0, triangleCount = 0;
  ASSERT_TRUE(IsInt(lines[2], &vertexCount));
  ASSERT_EQ(lines.size(), static_cast<size_t>(3 + vertexCount + 1 + kSampleTriangles + 2));
  for (long v = 0; v < vertexCount; ++v) {
    std::vector<std::string> w = Words(lines[3 + v]);
    ASSERT_EQ(w.size(), 3u);
    for (const std::string& c : w) {
      long value = 0;
      EXPECT_TRUE(IsInt(c, &value) && value >= -32768 && value <= 32767) << c;
    }
  }
  size_t t0 = 3 + vertexCount;
  ASSERT_TRUE(IsInt(lines[t0], &triangleCount));
  EXPECT_EQ(triangleCount, kSampleTriangles);
  std::vector<int> coloursSeen(16, 0);
  for (long t = 0; t < triangleCount; ++t) {
    std::vector<std::string> w = Words(lines[t0 + 1 + t]);
    ASSERT_EQ(w.size(), 4u);
    for (int k = 0; k < 3; ++k) {
      long index = -1;
      EXPECT_TRUE(IsInt(w[k], &index) && index >= 0 && index < vertexCount) << lines[t0 + 1 + t];
    }
    long colour = -1;
    ASSERT_TRUE(IsInt(w[3], &colour) && colour >= 0 && colour < 16);
    ++coloursSeen[colour];
  }
  // The ball's triangles come first, in the colour of object 1; the cube's in that of object 2.
  EXPECT_EQ(coloursSeen[0], 80);
  EXPECT_EQ(coloursSeen[1], 12);
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "");
}

// RPL: the header, then per object the vertex lines and their count, the
// three-line triangle records and their count, the fixed fields, the quoted
// name and the command line.
TEST(StructuralReaders, Rpl) {
  ScratchDir dir;
  std::vector<std::string> lines = CrlfLines(Convert(dir, "/o6", "sample.rpl"));
  const std::vector<std::string> header = {"3 R3VERSION 12 R3REVISION", "",   "2 ( subtype )",
                                           "\"RPL_IMPORT\" ( name )",     "0 ( flags )", "\"CEND\"",
                                           "C_LEVEL O_CURRENT DROP",      ""};
  ASSERT_GE(lines.size(), header.size());
  for (size_t k = 0; k < header.size(); ++k) EXPECT_EQ(lines[k], header[k]);
  size_t i = header.size();
  int objects = 0, triangles = 0;
  while (i < lines.size()) {
    // Values are pushed before the count that follows them.
    long vertices = 0;
    for (; i < lines.size() && Words(lines[i]).size() == 3; ++i, ++vertices)
      for (const std::string& c : Words(lines[i])) EXPECT_TRUE(IsFixed6(c)) << lines[i];
    long count = -1;
    ASSERT_TRUE(IsInt(lines[i++], &count));
    EXPECT_EQ(count, vertices);
    long records = 0;
    for (; i + 2 < lines.size() && Words(lines[i]).size() == 3; i += 3, ++records) {
      for (const std::string& c : Words(lines[i])) {
        long index = -1;
        EXPECT_TRUE(IsInt(c, &index) && index >= 0 && index < vertices) << lines[i];
      }
      EXPECT_EQ(lines[i + 1], "0 0 0 0");
      EXPECT_EQ(lines[i + 2], "0");
    }
    ASSERT_TRUE(IsInt(lines[i++], &count));
    EXPECT_EQ(count, records);
    triangles += static_cast<int>(records);
    ASSERT_LT(i + 8, lines.size());
    EXPECT_EQ(lines[i], "0");
    EXPECT_EQ(lines[i + 1], "0");
    EXPECT_EQ(lines[i + 2], "0 0 0 0");
    const std::string& name = lines[i + 3];
    EXPECT_TRUE(name.size() > 2 && name.front() == '"' && name.back() == '"' &&
                IsName(name.substr(1, name.size() - 2)))
        << name;
    EXPECT_EQ(lines[i + 4], "0");
    EXPECT_EQ(lines[i + 5], "\"CEND\"");
    EXPECT_EQ(lines[i + 6], "C_TRISET DROP");
    EXPECT_EQ(lines[i + 7], "");
    EXPECT_EQ(lines[i + 8], "");
    i += 9;
    ++objects;
  }
  EXPECT_EQ(objects, kSampleObjects);
  EXPECT_EQ(triangles, kSampleTriangles);
}

// UDO, for each include type: the include file and model name, per object
// the dimensions comment and the counted vertex and edge sections whose
// indices stay inside the vertex list, then "[End]".
class UdoReads : public ::testing::TestWithParam<const char*> {};

TEST_P(UdoReads, CountsAndIndicesAgree) {
  ScratchDir dir;
  std::vector<std::string> lines = CrlfLines(Convert(dir, GetParam(), "sample.udo"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "IncludeFile 'sample.inc'");
  EXPECT_EQ(lines[1], "Name 'sample_obj'");
  EXPECT_EQ(lines[2], "");
  size_t i = 3;
  int objects = 0;
  while (i < lines.size() && lines[i] != "[End]") {
    EXPECT_EQ(lines[i], ";");
    EXPECT_EQ(lines[i + 1], "; Dimensions:");
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(lines[i + 2 + axis].rfind("; Min_", 0), 0u);
    EXPECT_EQ(lines[i + 5], ";");
    i += 6;
    const std::string& section = lines[i];
    ASSERT_TRUE(section.size() > 11 && section.front() == '[' && section.substr(section.size() - 10) == ":Vertices]")
        << section;
    std::string name = section.substr(1, section.size() - 11);
    EXPECT_TRUE(IsName(name)) << name;
    long vertices = 0, edges = 0;
    ASSERT_TRUE(IsInt(lines[i + 1], &vertices));
    i += 2;
    for (long v = 0; v < vertices; ++v, ++i) {
      std::vector<std::string> w = Words(lines[i]);
      ASSERT_EQ(w.size(), 3u) << lines[i];
      for (const std::string& c : w) EXPECT_TRUE(IsFixed6(c)) << c;
    }
    EXPECT_EQ(lines[i++], "");
    EXPECT_EQ(lines[i++], "[" + name + ":Edges]");
    ASSERT_TRUE(IsInt(lines[i++], &edges));
    for (long e = 0; e < edges; ++e, ++i) {
      std::vector<std::string> w = Words(lines[i]);
      ASSERT_EQ(w.size(), 2u) << lines[i];
      for (const std::string& c : w) {
        long index = -1;
        EXPECT_TRUE(IsInt(c, &index) && index >= 0 && index < vertices) << lines[i];
      }
    }
    EXPECT_EQ(lines[i++], "");
    ++objects;
  }
  EXPECT_EQ(objects, kSampleObjects);
  ASSERT_EQ(i + 2, lines.size());
  EXPECT_EQ(lines[i + 1], "");
}

INSTANTIATE_TEST_SUITE_P(IncludeTypes, UdoReads, ::testing::Values("/o2", "/o3", "/o8", "/o9"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("type") + (info.param + 2);
                         });

}  // namespace
}  // namespace zorvex::scene_test
