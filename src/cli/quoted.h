#pragma once

#include <string>
#include <string_view>

namespace cli {

// A word from the command line as a message shows it: in single quotes, with every control
// character, backslash and byte that is not part of a printable UTF-8 character written as
// an escape (\e, \n, \\, \xff), so that a message is always exactly its own lines and sends
// the terminal nothing it would act on.
std::string Quoted(std::string_view text);

}  // namespace cli
