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

// The screen a name means, as NameScreen (cli/topic_lookup.h) finds it, and when it means
// none, the command line's message of why and what would do.
ScreenChoice ChooseScreen(std::string_view screen, std::span<const Topic> topics);

}  // namespace cli
