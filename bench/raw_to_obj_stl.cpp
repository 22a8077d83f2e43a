// Rewrites a RAW model (as bench/make_model.cpp writes it: a name line, then
// nine numbers per triangle line) as the same model in Wavefront OBJ (one "v"
// per distinct point, one "f" per triangle), binary STL and ASCII STL, so the
// readers can be timed against the RAW reader on equal input.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: raw_to_obj_stl in.raw out.obj out_binary.stl out_ascii.stl\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string line, name = "model";
  std::vector<std::string> pointText;  // the RAW number text of each distinct point
  std::unordered_map<std::string, int> pointIndex;
  std::vector<int> corners;
  std::vector<float> coords;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w[9];
    int n = 0;
    while (n < 9 && words >> w[n]) ++n;
    if (n != 9) {
      if (!line.empty() && corners.empty()) name = line;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      std::string key = w[3 * k] + " " + w[3 * k + 1] + " " + w[3 * k + 2];
      auto [it, added] = pointIndex.emplace(key, static_cast<int>(pointText.size()));
      if (added) pointText.push_back(key);
      corners.push_back(it->second);
      for (int c = 0; c < 3; ++c) coords.push_back(std::stof(w[3 * k + c]));
    }
  }
  const size_t triangles = corners.size() / 3;

  std::FILE* obj = std::fopen(argv[2], "w");
  if (!obj) return 1;
  std::fprintf(obj, "o %s\n", name.c_str());
  for (const std::string& p : pointText) std::fprintf(obj, "v %s\n", p.c_str());
  for (size_t t = 0; t < triangles; ++t) {
    std::fprintf(obj, "f %d %d %d\n", corners[3 * t] + 1, corners[3 * t + 1] + 1, corners[3 * t + 2] + 1);
  }
  if (std::fclose(obj) != 0) return 1;

  std::FILE* stl = std::fopen(argv[3], "wb");
  if (!stl) return 1;
  char header[80] = "binary STL of a bench model";
  std::fwrite(header, 1, 80, stl);
  const uint32_t count = static_cast<uint32_t>(triangles);
  std::fwrite(&count, 4, 1, stl);  // little-endian host
  for (size_t t = 0; t < triangles; ++t) {
    float facet[12] = {0, 0, 0};
    std::memcpy(facet + 3, &coords[9 * t], 9 * sizeof(float));
    std::fwrite(facet, 4, 12, stl);
    std::fwrite("\0\0", 1, 2, stl);
  }
  if (std::fclose(stl) != 0) return 1;

  std::FILE* ascii = std::fopen(argv[4], "w");
  if (!ascii) return 1;
  std::fprintf(ascii, "solid %s\n", name.c_str());
  for (size_t t = 0; t < triangles; ++t) {
    std::fprintf(ascii, "  facet normal 0 0 0\n    outer loop\n");
    for (int k = 0; k < 3; ++k) std::fprintf(ascii, "      vertex %s\n", pointText[corners[3 * t + k]].c_str());
    std::fprintf(ascii, "    endloop\n  endfacet\n");
  }
  std::fprintf(ascii, "endsolid %s\n", name.c_str());
  return std::fclose(ascii) == 0 ? 0 : 1;
}
