#include "cli/opening_keys.h"

#include <cstddef>
#include <cstdint>

#include "cli/quoted.h"
#include "cli/screen_choice.h"
#include "cli/topics.h"
#include "pc/key_codes.h"

namespace cli {

OpeningKeys KeysToOpen(std::string_view topic) {
    const std::vector<Topic> topics = GuideTopics();
    const ScreenChoice choice = ChooseScreen(topic, topics);
    switch (choice.kind) {
        case ScreenChoice::Kind::title:
            return {};
        case ScreenChoice::Kind::topic: {
            const auto hotKey = static_cast<std::uint8_t>(
                topics[static_cast<std::size_t>(choice.topic - 1)].hotKey);
            return {{pc::Keystroke{hotKey, pc::scanCodes[hotKey & 0x7Fu]}}, {}};
        }
        case ScreenChoice::Kind::all:
            return {{},
                    Quoted(topic) + " is not a topic to open (title, 1 to " +
                        std::to_string(topics.size()) +
                        ", or words of a topic's title: see lha-guide --list)"};
        case ScreenChoice::Kind::none:
            break;
    }
    return {{}, choice.error};
}

}  // namespace cli
