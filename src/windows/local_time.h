#pragma once

#include "pc/clock_pacing.h"

namespace windows {

// The local time of day from the system clock and the time zone's rules.
pc::TimeOfDay LocalTimeOfDay();

}  // namespace windows
