#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/shown_program.h"

// What a host shows while the place it shows the program in (a terminal, a console window) is
// smaller than the program's screen: why, and how to leave.
namespace pc {

// The notice's lines for a place of columns by rows, named place, the program needing its
// own size: wrapped at word boundaries to the width, in a shorter wording where the long one
// does not fit, and cut to the place as a last resort. No line is wider than the place and
// there are no more lines than it has rows.
std::vector<std::string> SizeNoticeLines(int columns, int rows, const ShownProgram& program,
                                         std::string_view place);

}  // namespace pc
