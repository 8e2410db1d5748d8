#pragma once

#include <array>

#include "pc/display.h"

// What changed on the display since whoever shows it last looked: the rows the video
// services wrote, the cursor (position, shape or visibility) and the bell. Every host and
// the renderer learn what to show again from here, and from nowhere else.
namespace pc {

struct DisplayChanges {
    std::array<bool, maxRows> rows{};  // rows whose cells were written
    bool cursor = false;               // position, shape or visibility differs
    bool bell = false;                 // the bell rang
};

bool AnyChange(const DisplayChanges& changes);

// Returns what changed since the last call (everything, after ResetDisplay) and starts
// afresh: the rows' marks and the bell are cleared, the cursor is remembered as it is now.
DisplayChanges TakeDisplayChanges();

}  // namespace pc
