#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

// Which keys open the guide at a topic: typed ahead of it, the topic's hot key is taken by
// the menu at once, so the topic's page is the first screen shown and the guide itself is
// none the wiser.
namespace cli {

// The key that opens the topic a name means, named as --print names a screen; none for
// "title" and for a name that means no topic to open. It builds no text, so that the web
// page, which shows the title for any such name, links no message code.
std::optional<pc::Keystroke> KeyToOpen(std::string_view topic);

struct OpeningKeys {
    std::vector<pc::Keystroke> keys;  // none for the title
    std::string error;                // when the words name no topic to open: what would do
};

// The same for the command line, which says why a name opens nothing. "all" is a screen to
// print, not one to open.
OpeningKeys KeysToOpen(std::string_view topic);

}  // namespace cli
