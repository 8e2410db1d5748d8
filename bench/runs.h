#pragma once

// Runs of the guide in its pseudo-terminal, and of a program that does nothing but start.

#include <string_view>

#include "bench_options.h"
#include "measures.h"

namespace bench {

// Given as the only argument, the benchmark runs as that program.
inline constexpr std::string_view floorFlag = "--as-floor";
int BeFloor();

// The runs of one mode, 16 colours or true colour, with their medians and worst figures.
Summary MeasureMode(const Options& options, bool trueColour);

}  // namespace bench
