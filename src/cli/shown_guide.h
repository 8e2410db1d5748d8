#pragma once

#include "guide/screen_size.h"
#include "pc/shown_program.h"

namespace cli {

// The guide as the composition roots hand it to a host: its screen, its name in messages,
// and where to turn when it cannot be shown (the command line's own options).
inline constexpr pc::ShownProgram shownGuide{
    .columns = guide::layoutColumns,
    .rows = guide::layoutRows,
    .name = "lha-guide",
    .cannotShowHint = "to write a screen there, use --print; see --help",
};

}  // namespace cli
