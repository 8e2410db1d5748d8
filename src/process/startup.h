#pragma once

#include <cstdint>

namespace process {

inline constexpr std::uint8_t exitSuccess = 0;
inline constexpr std::uint8_t exitOutOfMemory = 8;

// Runs once, before anything is drawn: every record back to its initial values, the cursor
// bookkeeping seeded from the display, the text buffer pool created, the screen detected
// and output routed through the display services.
void StartProcess();
[[noreturn]] void EndProcess(std::uint8_t exitCode);
// One short line at the cursor, no line end, then exit code 8.
[[noreturn]] void OutOfMemoryExit();

}  // namespace process
