#pragma once

// Where a frame's bytes go, and the bytes written out for a reader.

#include <cstddef>
#include <string>
#include <string_view>

namespace bench {

// Where a frame's bytes go: characters, colours, cursor movement, erasing, modes.
struct Breakdown {
    std::size_t asciiText = 0;
    std::size_t utf8Text = 0;  // bytes of multi-byte characters
    std::size_t utf8Characters = 0;
    std::size_t sgrBytes = 0;
    std::size_t sgrCount = 0;
    std::size_t moveBytes = 0;
    std::size_t moveCount = 0;
    std::size_t eraseBytes = 0;
    std::size_t modeBytes = 0;
    std::size_t otherBytes = 0;
};

Breakdown BreakDown(std::string_view bytes);

// Writes DIRECTORY/NAME.bin as sent and DIRECTORY/NAME.txt with every control made visible.
void Dump(const std::string& directory, const std::string& name, std::string_view bytes);

}  // namespace bench
