/*
 * Gives each figure an index, so that a run is an array of doubles and a summary holds a median
 * and a worst value per index.
 */
#pragma once

// What one run measures, and what the runs of one mode add up to.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace bench {

enum Measure : std::size_t {
    firstFrameTime,
    firstFrameBytes,
    startupBytes,
    downTime,
    downBytes,
    idleCpu,
    idleOnCpu,
    idleSwitches,
    idleBytes,
    peakMemory,
    anonymousMemory,
    fileMemory,
    escapeReaction,
    escapeRestore,
    escapeExit,
    fenceWait,
    wholeRunCpu,
    floorFrameTime,
    floorPeakMemory,
    // Stays last, as it is the size of the arrays; the rows table in report.cpp follows the same
    // order.
    measureCount
};

using Sample = std::array<double, measureCount>;

struct Captured {
    std::string firstFrame;
    std::string downFrame;
    std::string exitBytes;
};

struct Summary {
    std::array<std::optional<double>, measureCount> median;
    std::array<std::optional<double>, measureCount> worst;
    int runs = 0;
    int exitedZero = 0;
    std::optional<Captured> firstRun;
};

}  // namespace bench
