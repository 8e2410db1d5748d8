#pragma once

#include "cli/options.h"

namespace cli {

// --print: one screen, or all the pages, on standard output in the chosen format; the
// terminal is never taken over. Returns the exit status.
int PrintScreen(const Options& options);

}  // namespace cli
