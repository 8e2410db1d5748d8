#pragma once

#include <string>
#include <string_view>
#include <vector>

// The guide's topics as its menu shows them.
namespace cli {

struct Topic {
    int number = 0;     // 1 to 13, in menu order
    std::string title;  // as the menu shows it: no hot-key mark, no padding
    char hotKey = 0;    // the letter that chooses it in the menu
};

std::vector<Topic> GuideTopics();

// The same without building a title: the menu's entry for a topic as it stands, its hot-key
// mark ("&") and padding in it, and the letter that chooses it.
std::string_view TopicMenuEntry(int number);
char TopicHotKey(int number);

}  // namespace cli
