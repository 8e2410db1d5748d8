#pragma once

#include <cstdint>

namespace console {

// The colour and style names a markup text may use between "<" and ">", in lower case.
enum class TagAction : std::uint8_t {
    foreground,  // fg = map[colour]
    blink,
    bold,
    highlight,
    normal,
    reverse,
    underline
};

struct ColourTag {
    const char* name;
    TagAction action;
    std::uint8_t colour;  // palette number for foreground and highlight
};

inline constexpr int tagCount = 22;

// The entry whose name equals key exactly, or nullptr.
const ColourTag* FindTag(const char* key);

// Every entry, in the ascending byte order of the names that the lookup relies on.
const ColourTag* TagTableEntries();

}  // namespace console
