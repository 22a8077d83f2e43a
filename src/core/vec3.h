// Vector kernel: three doubles, the few operations the mesh code needs,
// the triangle normal convention and the degenerate test.
#pragma once

namespace zorvex {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Corners of one triangle in winding order.
using CornerTriple = Vec3[3];

// Sixteen doubles, row-major: element (r, c) is 4r + c.
struct Matrix4 {
  double m[16] = {};
};

inline void Vec3Set(Vec3& d, double x, double y, double z) { d = {x, y, z}; }
inline void Vec3Copy(Vec3& d, const Vec3& s) { d = s; }
inline void Vec3Add(Vec3& d, const Vec3& a, const Vec3& b) { d = {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline void Vec3Sub(Vec3& d, const Vec3& a, const Vec3& b) { d = {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline void Vec3Scale(Vec3& d, const Vec3& v, double s) { d = {v.x * s, v.y * s, v.z * s}; }
inline double Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// 1 when every coordinate differs by strictly less than 1e-06.
int Vec3Equal(const Vec3& a, const Vec3& b);
double Vec3Length(const Vec3& v);
// Scales by the reciprocal of the length; a zero vector stays zero.
void Vec3Normalize(Vec3& v);
// d must not alias a or b.
void Vec3Cross(Vec3& d, const Vec3& a, const Vec3& b);
// Angle in degrees, 0 to 180; 0 when either vector has zero length.
double Vec3Angle(const Vec3& a, const Vec3& b);
// Unit vector along (p2 - p0) x (p1 - p0); zero for a zero cross product.
void TriangleNormal(const CornerTriple& p, Vec3& n);
// 1 when twice the area is below 1e-08 (absolute, after sizing).
int IsDegenerateTriangle(const CornerTriple& p);
bool IsFiniteTriangle(const CornerTriple& p);
void Matrix4Identity(Matrix4& m);

}  // namespace zorvex
