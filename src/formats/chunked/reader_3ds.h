// 3D Studio binary input: every named object with a triangle mesh, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_sink.h"
#include "core/settings.h"

namespace zorvex {

// Reads settings.inputFile.path; returns the exit status (0, or 1 when the file
// cannot be opened or is not a 3DS file).
int Read3dsFile(const Settings& settings, ObjectSink& sink);

// The same on the file's bytes already in memory (no "File not found").
int Read3dsData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
