#pragma once

#include <string>

#include "print/screen.h"

namespace print {

// Every cell with its colours as SGR sequences, in the 16 ANSI colours and by the live
// renderer's rules (light grey on black is the terminal's own colours). Rows are separated by
// newlines and nothing moves the cursor. Each row sets its colours from a reset and ends
// with the colours reset, so that a row stands on its own in a pager or in grep's output.
void AppendAnsi(const Screen& screen, std::string& out);

}  // namespace print
