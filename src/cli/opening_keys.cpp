/*
 * Translates a topic's name into the keystroke that selects it in the guide's menu. KeyToOpen and
 * KeysToOpen resolve the name by separate routes, NameScreen and ChooseScreen, but both end in
 * TopicKey, so a topic gets the same key either way. Only the second builds error text.
 */
#include "cli/opening_keys.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "cli/quoted.h"
#include "cli/screen_choice.h"
#include "cli/topic_lookup.h"
#include "cli/topics.h"
#include "guide/topic_pages.h"
#include "pc/key_codes.h"

namespace cli {

namespace {

pc::Keystroke TopicKey(int topic) {
    // The cast to an unsigned byte keeps a character above 127 from turning negative before it is
    // used as an index.
    const auto hotKey = static_cast<std::uint8_t>(TopicHotKey(topic));
    // The mask keeps the index within 0 to 127.
    return pc::Keystroke{hotKey, pc::scanCodes[hotKey & 0x7Fu]};
}

}  // namespace

std::optional<pc::Keystroke> KeyToOpen(std::string_view topic) {
    std::array<std::string_view, guide::topicCount> entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Topics are numbered from 1, so entry 0 holds topic 1.
        entries[i] = TopicMenuEntry(static_cast<int>(i + 1));
    }
    const ScreenName name = NameScreen(topic, entries);
    if (name.kind != ScreenName::Kind::topic) {
        return std::nullopt;
    }
    return TopicKey(name.topic);
}

OpeningKeys KeysToOpen(std::string_view topic) {
    const std::vector<Topic> topics = GuideTopics();
    const ScreenChoice choice = ChooseScreen(topic, topics);
    switch (choice.kind) {
        case ScreenChoice::Kind::title:
            return {};
        case ScreenChoice::Kind::topic:
            return {{TopicKey(choice.topic)}, {}};
        case ScreenChoice::Kind::all:
            return {{},
                    Quoted(topic) + " is not a topic to open (title, 1 to " +
                        std::to_string(topics.size()) +
                        ", or words of a topic's title: see lha-guide --list)"};
        case ScreenChoice::Kind::none:
            break;
    }
    // The name matched nothing usable, and ChooseScreen has already worded the reason.
    return {{}, choice.error};
}

}  // namespace cli
