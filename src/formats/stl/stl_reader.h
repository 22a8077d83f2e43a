// STL input, binary or ASCII as the content shows. A binary file is one
// object named after the file; an ASCII file has one object per "solid".
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_sink.h"
#include "core/settings.h"

namespace zorvex {

enum class StlKind { kBinary, kAscii, kNone };

// Binary when the size is 84 + 50 x the stored triangle count, even if the
// header starts with "solid"; otherwise ASCII when the text starts with
// "solid" and holds "facet" (or is too short for a binary header); otherwise
// binary when there is room for the header; otherwise not STL.
StlKind ClassifyStl(const uint8_t* data, size_t size);

// The reader of input type 4; returns the exit status: 1 when the file cannot
// be opened or is not STL.
int ReadStlFile(const Settings& settings, ObjectSink& sink);
// The same on bytes already in memory.
int ReadStlData(const uint8_t* data, size_t size, const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
