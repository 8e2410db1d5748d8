/*
 * Gives the local wall clock as a day and ticks into it.
 */
#pragma once

#include "pc/clock_pacing.h"

namespace terminal {

pc::TimeOfDay LocalTimeOfDay();

}  // namespace terminal
