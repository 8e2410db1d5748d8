#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/topics.h"

// Which screen a --print argument names.
namespace cli {

struct ScreenChoice {
    enum class Kind { title, all, topic, none } kind = Kind::none;
    int topic = 0;
    std::string error;  // for none: what was wrong and what would do, one line
};

// "title", "all", a topic number, or words of a topic's title: each word, in any case, the
// start of a word of the title, where the word's ending (-ing, -s, -e) does not count, so
// that "delete" finds "Deleting files". The words must name exactly one topic.
ScreenChoice ChooseScreen(std::string_view screen, std::span<const Topic> topics);

}  // namespace cli
