#pragma once

#include <cstdint>

#include "pc/clock.h"

namespace process {

inline constexpr std::int32_t TicksPerDay = static_cast<std::int32_t>(pc::ticksPerDay);

// Waits n clock ticks, correctly across midnight.
void DelayTicks(std::uint16_t n);

}  // namespace process
