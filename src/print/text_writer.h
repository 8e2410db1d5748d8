#pragma once

#include <string>

#include "print/screen.h"

namespace print {

// The characters only, as UTF-8: trailing blanks of each row and trailing blank rows left
// out, every row ended by a newline.
void AppendText(const Screen& screen, std::string& out);

}  // namespace print
