// Writes a RAW model whose points all fall into one bucket of the vertex
// table (a hash flood), or with "control" a model of the same size with
// points spread as usual, for timing one against the other.
//   make_flood points out.raw [control]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "flood_points.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make_flood points out.raw [control]\n");
    return 2;
  }
  std::vector<zorvex::bench::FloodPoint> points = zorvex::bench::FloodPoints(std::strtoul(argv[1], nullptr, 10));
  if (argc == 4) {
    // The same count of points over the same ranges of integers.
    int64_t high = 1;
    for (const auto& p : points) high = std::max({high, p.x, p.y, p.z});
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int64_t> coordinate(1, high);
    for (auto& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  std::fprintf(out, "flood\n");
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    std::fprintf(out, "%lld %lld %lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(points[i].x),
                 static_cast<long long>(points[i].y), static_cast<long long>(points[i].z),
                 static_cast<long long>(points[i + 1].x), static_cast<long long>(points[i + 1].y),
                 static_cast<long long>(points[i + 1].z), static_cast<long long>(points[i + 2].x),
                 static_cast<long long>(points[i + 2].y), static_cast<long long>(points[i + 2].z));
  return std::fclose(out) == 0 ? 0 : 1;
}
