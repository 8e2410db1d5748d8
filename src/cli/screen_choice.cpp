#include "cli/screen_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "cli/quoted.h"

namespace cli {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// The word without the English endings that change with its form.
std::string Stem(std::string word) {
    for (const std::string_view ending : {"ing", "es", "s", "e"}) {
        if (word.size() > ending.size() + 2 && word.ends_with(ending)) {
            word.resize(word.size() - ending.size());
        }
    }
    return word;
}

bool Matches(const std::vector<std::string>& wanted, std::string_view title) {
    std::vector<std::string> titleStems;
    for (std::string& word : Words(title)) {
        titleStems.push_back(Stem(std::move(word)));
    }
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& word) {
        const std::string stem = Stem(word);
        return std::any_of(titleStems.begin(), titleStems.end(), [&](const std::string& titleStem) {
            return titleStem.starts_with(stem) || titleStem.starts_with(word);
        });
    });
}

ScreenChoice None(std::string error) {
    return ScreenChoice{ScreenChoice::Kind::none, 0, std::move(error)};
}

}  // namespace

ScreenChoice ChooseScreen(std::string_view screen, std::span<const Topic> topics) {
    const std::vector<std::string> words = Words(screen);
    const auto count = static_cast<int>(topics.size());
    if (words.size() == 1 && words[0] == "title") {
        return {ScreenChoice::Kind::title, 0, {}};
    }
    if (words.size() == 1 && words[0] == "all") {
        return {ScreenChoice::Kind::all, 0, {}};
    }
    // A number, with the spaces around it left out as they are around words.
    constexpr std::string_view spaces = " \t\n\v\f\r";
    const std::size_t numberStart = std::min(screen.find_first_not_of(spaces), screen.size());
    const std::string_view number =
        screen.substr(numberStart, screen.find_last_not_of(spaces) + 1 - numberStart);
    const bool isNumber = !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (isNumber) {
        const std::string_view digits =
            number.substr(std::min(number.find_first_not_of('0'), number.size()));
        const int topic = digits.size() > 2 ? 0 : std::atoi(std::string(digits).c_str());
        if (topic < 1 || topic > count) {
            return None("no topic " + std::string(number) + " (the topics are 1 to " +
                        std::to_string(count) + ")");
        }
        return {ScreenChoice::Kind::topic, topic, {}};
    }
    std::vector<const Topic*> found;
    if (!words.empty()) {
        for (const Topic& topic : topics) {
            if (Matches(words, topic.title)) {
                found.push_back(&topic);
            }
        }
    }
    if (found.size() == 1) {
        return {ScreenChoice::Kind::topic, found[0]->number, {}};
    }
    if (found.empty()) {
        return None("no screen " + Quoted(screen) + " (title, all, 1 to " + std::to_string(count) +
                    ", or words of a topic's title: see lha-guide --list)");
    }
    std::string candidates;
    for (const Topic* topic : found) {
        candidates += candidates.empty() ? "" : ", ";
        candidates += std::to_string(topic->number) + " " + Quoted(topic->title);
    }
    return None("screen " + Quoted(screen) + " is ambiguous: " + candidates);
}

}  // namespace cli
