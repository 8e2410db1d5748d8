#pragma once

#include <cstdint>

// The BIOS time-of-day count (interrupt 1Ah, function 00h).
namespace pc {

inline constexpr std::uint32_t ticksPerDay = 0x1800B0;  // 1,573,040 ticks of 1/18.2 s

void ResetClock();

// Ticks since midnight. midnightPassed reports a midnight since the previous reading; the
// report goes to that one reading only.
std::uint32_t BiosReadTicks(bool& midnightPassed);

}  // namespace pc
