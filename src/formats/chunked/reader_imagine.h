// Imagine object input (IFF form TDDD): every object description, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_sink.h"
#include "core/settings.h"

namespace zorvex {

// Reads settings.inputFile.path; returns the exit status (0, or 1 when the file
// cannot be opened or is not a TDDD file).
int ReadImagineFile(const Settings& settings, ObjectSink& sink);

// The same on the file's bytes already in memory (no "File not found").
int ReadImagineData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
