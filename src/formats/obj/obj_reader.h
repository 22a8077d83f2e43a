// Wavefront OBJ input: every "o" or "g" line starts an object named by it,
// polygons are split by ear clipping, and every triangle goes through the
// shared intake. Texture coordinates, normals, materials, lines and points
// are not read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_sink.h"
#include "core/settings.h"

namespace zorvex {

// The reader of input type 3; returns the exit status: 1 when the file cannot
// be opened or is not an OBJ text (a NUL byte, or a line that starts with
// neither a keyword nor "#"). A text without faces is an empty model.
int ReadObjFile(const Settings& settings, ObjectSink& sink);
// The same on bytes already in memory.
int ReadObjData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
