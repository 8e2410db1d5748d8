/*
 * Resolves a screen name to a choice of title, all or one topic, or to a one-line error.
 * NameScreen does the matching over bare titles and reports a kind; the switch turns that into a
 * choice or words the message. The name passes through Quoted on its way into a message, except a
 * topic number, which is digits only.
 */
#include "cli/screen_choice.h"

#include <cstddef>
#include <vector>

#include "cli/quoted.h"
#include "cli/topic_lookup.h"

namespace cli {

ScreenChoice ChooseScreen(std::string_view screen, std::span<const Topic> topics) {
    std::vector<std::string_view> titles;
    for (const Topic& topic : topics) {
        titles.emplace_back(topic.title);
    }
    const ScreenName name = NameScreen(screen, titles);
    const std::string count = std::to_string(topics.size());
    switch (name.kind) {
        case ScreenName::Kind::title:
            return {ScreenChoice::Kind::title, 0, {}};
        case ScreenName::Kind::all:
            return {ScreenChoice::Kind::all, 0, {}};
        case ScreenName::Kind::topic:
            // name.topic counts from 1 and is already checked against titles, which has the order
            // of topics, so 3 reads topics[2].
            return {ScreenChoice::Kind::topic,
                    topics[static_cast<std::size_t>(name.topic - 1)].number,
                    {}};
        case ScreenName::Kind::noSuchTopic:
            return {
                ScreenChoice::Kind::none, 0,
                "no topic " + std::string(name.number) + " (the topics are 1 to " + count + ")"};
        case ScreenName::Kind::noMatch:
            break;
        case ScreenName::Kind::ambiguous: {
            std::string candidates;
            for (const Topic& topic : topics) {
                // The same test NameScreen matched with, so at least two candidates are listed.
                if (WordsFitTitle(screen, topic.title)) {
                    candidates += candidates.empty() ? "" : ", ";
                    candidates += std::to_string(topic.number) + " " + Quoted(topic.title);
                }
            }
            return {ScreenChoice::Kind::none, 0,
                    "screen " + Quoted(screen) + " is ambiguous: " + candidates};
        }
    }
    return {ScreenChoice::Kind::none, 0,
            "no screen " + Quoted(screen) + " (title, all, 1 to " + count +
                ", or words of a topic's title: see lha-guide --list)"};
}

}  // namespace cli
