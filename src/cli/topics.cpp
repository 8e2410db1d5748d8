/*
 * Turns the guide's menu entries into topic records, so titles and hot keys follow the menu's own
 * text: " To compress one &file  " gives 'f' and "To compress one file".
 */
#include "cli/topics.h"

#include <cstddef>

#include "guide/guide_menu.h"
#include "guide/topic_pages.h"

namespace cli {

namespace {

constexpr char hotKeyMark = '&';

}  // namespace

std::string_view TopicMenuEntry(int number) {
    return guide::TopicMenuText(static_cast<guide::TopicNumber>(number));
}

char TopicHotKey(int number) {
    const std::string_view entry = TopicMenuEntry(number);
    // Without this, entry.size() - 2 below would wrap round for an empty or one-character entry.
    if (entry.size() < 2) {
        return '\0';
    }
    // The last mark with a letter after it, as the menu reads them.
    const std::size_t mark = entry.rfind(hotKeyMark, entry.size() - 2);
    return mark == std::string_view::npos ? '\0' : entry[mark + 1];
}

std::vector<Topic> GuideTopics() {
    std::vector<Topic> topics;
    for (int number = 1; number <= guide::topicCount; ++number) {
        Topic topic;
        topic.number = number;
        topic.hotKey = TopicHotKey(number);
        const std::string_view entry = TopicMenuEntry(number);
        for (std::size_t at = 0; at < entry.size(); ++at) {
            // A mark at the very end has no letter to mark, so it stays in the title.
            if (entry[at] != hotKeyMark || at + 1 == entry.size()) {
                topic.title += entry[at];
            }
        }
        // For a title of spaces only, npos + 1 is 0 and everything is erased.
        topic.title.erase(topic.title.find_last_not_of(' ') + 1);
        topic.title.erase(0, topic.title.find_first_not_of(' '));
        topics.push_back(std::move(topic));
    }
    return topics;
}

}  // namespace cli
