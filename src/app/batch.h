// A run of several models: each converted as a run of its own would convert
// it, up to the requested number at once.
#pragma once

#include "app/command_line.h"
#include "core/settings.h"

namespace zorvex {

// Converts every input of the request with the common settings (complete,
// the title line already printed). Each conversion runs in a child process
// of its own, so the console, the progress and every file it holds open or
// half-written are its own; its console text is kept and printed whole, in
// input order, every line led by the input's path. A model whose outputs
// would be those of an earlier model, or another model of the run, is not
// converted. Returns 1 when any model failed or was not converted, else 0.
int ConvertEach(const Settings& common, const RunRequest& request);

// The number of conversions at once: 0 asks for one per core.
unsigned JobsToRun(unsigned requested);

}  // namespace zorvex
