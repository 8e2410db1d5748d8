#pragma once

#include <span>
#include <string_view>

// Which screen a name means, over plain data: no allocation and no text built, so that the
// web page links only this; the command line words its messages from the answer.
namespace cli {

struct ScreenName {
    enum class Kind { title, all, topic, noSuchTopic, noMatch, ambiguous } kind = Kind::noMatch;
    int topic = 0;            // for topic: 1 to the number of titles
    std::string_view number;  // for noSuchTopic: the number without the spaces around it
};

// "title", "all", a topic number, or words of a topic's title: each word, in any case, the
// start of a word of the title, where the word's ending (-ing, -s, -e) does not count, so
// that "delete" finds "Deleting files". The words must name exactly one topic. titles[i] is
// topic i + 1's, as its menu entry or without the marks: a "&" in a title, the menu's mark
// of its hot key, is no part of the word it stands in.
ScreenName NameScreen(std::string_view name, std::span<const std::string_view> titles);

// Whether every word of the name fits a word of the title, as NameScreen matches them.
bool WordsFitTitle(std::string_view name, std::string_view title);

}  // namespace cli
