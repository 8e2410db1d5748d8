#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

// Which keys open the guide at a topic: typed ahead of it, the topic's hot key is taken by
// the menu at once, so the topic's page is the first screen shown and the guide itself is
// none the wiser.
namespace cli {

struct OpeningKeys {
    std::vector<pc::Keystroke> keys;  // none for the title
    std::string error;                // when the words name no topic to open: what would do
};

// A topic named as --print names a screen: "title" (no keys), a topic number, or words of a
// topic's title. "all" is a screen to print, not one to open.
OpeningKeys KeysToOpen(std::string_view topic);

}  // namespace cli
