// The triangles of zorvex's RAW output, per object, and their comparison
// after a round trip through another format.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zorvex::e2e {

// The triangles of a RAW file as the RAW writer leaves them: per object its
// name and its triangles, each as nine numbers.
struct RawObject {
  std::string name;
  std::vector<std::array<double, 9>> triangles;
};

inline std::vector<RawObject> ParseRaw(const std::string& text) {
  std::vector<RawObject> objects;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::array<double, 9> t;
    int n = std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                        &t[6], &t[7], &t[8]);
    if (n == 9 && !objects.empty()) {
      objects.back().triangles.push_back(t);
    } else if (!line.empty()) {
      objects.push_back({line, {}});
    }
  }
  return objects;
}

// Corners sorted, so that a triangle read back with the other winding still matches.
inline std::array<double, 9> SortedCorners(const std::array<double, 9>& t) {
  std::array<std::array<double, 3>, 3> c = {{{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, {t[6], t[7], t[8]}}};
  std::sort(c.begin(), c.end());
  return {c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2]};
}

inline void ExpectSameTriangles(const std::vector<RawObject>& before, const std::vector<RawObject>& after, double tolerance,
                         size_t nameLength, bool anyWinding) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t o = 0; o < before.size(); ++o) {
    EXPECT_EQ(before[o].name.substr(0, nameLength), after[o].name);
    ASSERT_EQ(before[o].triangles.size(), after[o].triangles.size()) << before[o].name;
    for (size_t t = 0; t < before[o].triangles.size(); ++t) {
      auto a = before[o].triangles[t], b = after[o].triangles[t];
      if (anyWinding) {
        a = SortedCorners(a);
        b = SortedCorners(b);
      }
      for (int k = 0; k < 9; ++k) {
        ASSERT_NEAR(a[k], b[k], tolerance * std::max(1.0, std::fabs(a[k]))) << before[o].name << " triangle " << t;
      }
    }
  }
}

}  // namespace zorvex::e2e
