// PLY input (ASCII, binary little- and big-endian), as scanners and mesh
// tools write it: the vertices' x, y, z and colours, the faces' vertex index
// lists (polygons split by ear clipping in their plane) and colours; every
// other element and property is skipped by its declared type. The whole file
// is one object named after the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/object_sink.h"
#include "core/settings.h"
#include "core/vec3.h"
#include "mesh/appearance.h"

namespace zorvex {

// What a PLY file holds that zorvex uses.
struct PlyContents {
  std::vector<Vec3> points;
  // Per point, components 0 to 1; empty when the vertices carry no colour.
  std::vector<Colour> pointColours;
  // The corners of every face, one face after the other, as point numbers
  // checked against the points.
  std::vector<uint32_t> corners;
  std::vector<uint32_t> faceSizes;
  // Per face; empty when the faces carry no colour.
  std::vector<Colour> faceColours;
};

// True when the bytes start with the "ply" line.
bool LooksLikePly(const uint8_t* data, size_t size);

// Reads the header and every element. False with the fault in `fault` (an
// unknown type or format, counts or lists past the data, an index past the
// vertices): nothing in the file is trusted before it is checked against the
// bytes that remain.
bool ParsePly(const uint8_t* data, size_t size, PlyContents& contents, std::string& fault);

// The reader of input type 6; returns the exit status: 1 with "No .PLY File"
// when the file does not start with the "ply" line, 1 with "Bad .PLY File: "
// and the fault when the header or the data is broken (before any output is
// created).
int ReadPlyFile(const Settings& settings, ObjectSink& sink);
// The same on bytes already in memory.
int ReadPlyData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
