#pragma once

// The tables the benchmark prints.

#include "bench_options.h"
#include "measures.h"

namespace bench {

// Both modes side by side against their targets, and where the first run's bytes went.
void PrintTable(const Options& options, const Summary& ansi, const Summary& trueColour);
// The Down arrow and peak memory in the large window against 80x25, 16 colours.
void PrintLargeWindow(const Options& options, const Summary& small, const Summary& large);
// The first frame and peak memory of the guide opened at a topic against its start at the
// title, 16 colours.
void PrintTopicStart(const Options& options, const Summary& title, const Summary& topic);

}  // namespace bench
