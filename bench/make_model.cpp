// Writes a big RAW model for benchmarks: a closed torus of about the given
// number of triangles, with some triangles turned over so that unification
// has work to do.
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Prints a closed torus as RAW triangle lines under a "torus" name line, two triangles per grid
// cell, turning over each triangle whose pseudo-random step gives (seed >> 16) % 7 == 0.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_model triangles out.raw\n");
    return 2;
  }
  long triangles = std::atol(argv[1]);
  // Picks v near the square root of triangles / 4 and u so that 2 * u * v comes close to the
  // request: 1000 gives v 15, u 33, so 990 triangles.
  int v = static_cast<int>(std::sqrt(triangles / 4.0));
  if (v < 3) v = 3;
  int u = static_cast<int>(triangles / (2L * v));
  if (u < 3) u = 3;
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  const double pi = 3.14159265358979323846;
  auto point = [&](int i, int j, double p[3]) {
    // The modulo wraps index u onto 0 and index v onto 0, so the points of the last row and column
    // repeat the first ones exactly and the surface closes.
    double a = 2 * pi * (i % u) / u, b = 2 * pi * (j % v) / v;
    double r = 3 + std::cos(b);
    p[0] = r * std::cos(a);
    p[1] = r * std::sin(a);
    p[2] = std::sin(b);
  };
  std::fprintf(out, "torus\n");
  unsigned seed = 1;
  for (int i = 0; i < u; ++i)
    for (int j = 0; j < v; ++j) {
      double p00[3], p10[3], p01[3], p11[3];
      point(i, j, p00);
      point(i + 1, j, p10);
      point(i, j + 1, p01);
      point(i + 1, j + 1, p11);
      const double* tri[2][3] = {{p00, p10, p11}, {p00, p11, p01}};
      for (auto& t : tri) {
        seed = seed * 1103515245u + 12345u;
        bool flip = (seed >> 16) % 7 == 0;
        // Swapping only the first two corners reverses the winding while the third corner stays in
        // place.
        const double* a = flip ? t[1] : t[0];
        const double* b = flip ? t[0] : t[1];
        std::fprintf(out, "%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", a[0], a[1], a[2], b[0], b[1], b[2],
                     t[2][0], t[2][1], t[2][2]);
      }
    }
  return std::fclose(out) == 0 ? 0 : 1;
}
