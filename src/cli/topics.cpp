/*
 * Builds the list of topics from the guide's own menu texts, splitting each text into a plain
 * title and its hot key.
 */
#include "cli/topics.h"

#include "guide/guide_menu.h"
#include "guide/topic_pages.h"

namespace cli {

std::vector<Topic> GuideTopics() {
    std::vector<Topic> topics;
    for (int number = 1; number <= guide::topicCount; ++number) {
        Topic topic;
        topic.number = number;
        for (const char* c = guide::TopicMenuText(static_cast<guide::TopicNumber>(number));
             *c != '\0'; ++c) {
            // Only the mark is skipped, so the letter after it still joins the title: "E&xit"
            // gives hot key x and title "Exit". A final "&" is kept as text.
            if (*c == '&' && c[1] != '\0') {
                topic.hotKey = c[1];
                continue;
            }
            topic.title += *c;
        }
        // In an all-blank title nothing is found, and npos + 1 wraps to 0, so the whole title is
        // erased.
        topic.title.erase(topic.title.find_last_not_of(' ') + 1);
        topic.title.erase(0, topic.title.find_first_not_of(' '));
        topics.push_back(std::move(topic));
    }
    return topics;
}

}  // namespace cli
