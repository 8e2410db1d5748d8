#pragma once

#include <string>
#include <string_view>

namespace cli {

// A word from the command line as a message shows it: in single quotes.
inline std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted += text;
    quoted += '\'';
    return quoted;
}

}  // namespace cli
