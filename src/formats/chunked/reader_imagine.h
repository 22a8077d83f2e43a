// Imagine object input (IFF form TDDD): every object description, one at a time.
#pragma once

#include "app/object_sink.h"
#include "app/settings.h"

namespace zorvex {

// Reads settings.inputFile.path; returns the exit status (0, or 1 when the file
// cannot be opened or is not a TDDD file).
int ReadImagineFile(const Settings& settings, ObjectSink& sink);

}  // namespace zorvex
