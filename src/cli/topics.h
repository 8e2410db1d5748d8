#pragma once

#include <string>
#include <vector>

// The guide's topics as its menu shows them.
namespace cli {

struct Topic {
    int number = 0;     // 1 to 13, in menu order
    std::string title;  // as the menu shows it: no hot-key mark, no padding
    char hotKey = 0;    // the letter that chooses it in the menu
};

std::vector<Topic> GuideTopics();

}  // namespace cli
