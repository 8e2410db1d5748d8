#include "cli/topic_lookup.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace cli {

namespace {

constexpr char hotKeyMark = '&';

bool IsLetter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// A space, tab, line feed, vertical tab, form feed or carriage return.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The next word of the text, a view of it, taken off its front; empty after the last. Words
// are runs of letters and digits; in a title the hot-key mark stands within a word.
std::string_view NextWord(std::string_view& rest, bool inTitle) {
    std::size_t start = 0;
    while (start < rest.size() && !IsLetter(rest[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < rest.size() && (IsLetter(rest[end]) || (inTitle && rest[end] == hotKeyMark))) {
        ++end;
    }
    const std::string_view word(rest.data() + start, end - start);
    rest.remove_prefix(end);
    return word;
}

// A word's letters are its characters in lower case, the mark left out.
std::size_t LetterCount(std::string_view word) {
    return word.size() - static_cast<std::size_t>(std::count(word.begin(), word.end(), hotKeyMark));
}

// The word's letter at index, or '\0' past its last.
char LetterAt(std::string_view word, std::size_t index) {
    for (const char c : word) {
        if (c != hotKeyMark && index-- == 0) {
            return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return '\0';
}

// Whether the word's letters from at on begin with lowerText.
bool LettersAt(std::string_view word, std::size_t at, std::string_view lowerText) {
    for (std::size_t i = 0; i < lowerText.size(); ++i) {
        if (LetterAt(word, at + i) != lowerText[i]) {
            return false;
        }
    }
    return true;
}

// How many of the word's letters remain without the English endings that change with its form.
std::size_t StemSize(std::string_view word) {
    std::size_t size = LetterCount(word);
    for (const std::string_view ending : {"ing", "es", "s", "e"}) {
        if (size > ending.size() + 2 && LettersAt(word, size - ending.size(), ending)) {
            size -= ending.size();
        }
    }
    return size;
}

// A word of the name fits a word of the title when its stem starts the title word's stem.
bool WordFits(std::string_view wanted, std::string_view titleWord) {
    const std::size_t stem = StemSize(wanted);
    if (stem > StemSize(titleWord)) {
        return false;
    }
    for (std::size_t i = 0; i < stem; ++i) {
        if (LetterAt(wanted, i) != LetterAt(titleWord, i)) {
            return false;
        }
    }
    return true;
}

bool FitsSomeWord(std::string_view wanted, std::string_view title) {
    for (std::string_view word = NextWord(title, true); !word.empty();
         word = NextWord(title, true)) {
        if (WordFits(wanted, word)) {
            return true;
        }
    }
    return false;
}

// Whether the name is that one word, in any case, with nothing but spaces and marks around it.
bool IsOnlyWord(std::string_view name, std::string_view lowerWord) {
    const std::string_view word = NextWord(name, false);
    return word.size() == lowerWord.size() && LettersAt(word, 0, lowerWord) &&
           NextWord(name, false).empty();
}

}  // namespace

bool WordsFitTitle(std::string_view name, std::string_view title) {
    for (std::string_view word = NextWord(name, false); !word.empty();
         word = NextWord(name, false)) {
        if (!FitsSomeWord(word, title)) {
            return false;
        }
    }
    return true;
}

ScreenName NameScreen(std::string_view name, std::span<const std::string_view> titles) {
    if (IsOnlyWord(name, "title")) {
        return {ScreenName::Kind::title, 0, {}};
    }
    if (IsOnlyWord(name, "all")) {
        return {ScreenName::Kind::all, 0, {}};
    }
    // A number, with the spaces around it left out as they are around words.
    std::string_view number = name;
    while (!number.empty() && IsSpace(number.front())) {
        number.remove_prefix(1);
    }
    while (!number.empty() && IsSpace(number.back())) {
        number.remove_suffix(1);
    }
    if (!number.empty() && std::all_of(number.begin(), number.end(), IsDigit)) {
        std::string_view digits = number;
        while (digits.size() > 1 && digits.front() == '0') {
            digits.remove_prefix(1);
        }
        int topic = 0;
        if (digits.size() <= 2) {
            for (const char digit : digits) {
                topic = topic * 10 + (digit - '0');
            }
        }
        if (topic < 1 || static_cast<std::size_t>(topic) > titles.size()) {
            return {ScreenName::Kind::noSuchTopic, 0, number};
        }
        return {ScreenName::Kind::topic, topic, {}};
    }
    std::string_view rest = name;
    if (NextWord(rest, false).empty()) {
        return {ScreenName::Kind::noMatch, 0, {}};
    }
    ScreenName found{ScreenName::Kind::noMatch, 0, {}};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (WordsFitTitle(name, titles[i])) {
            if (found.kind == ScreenName::Kind::topic) {
                return {ScreenName::Kind::ambiguous, 0, {}};
            }
            found = {ScreenName::Kind::topic, static_cast<int>(i + 1), {}};
        }
    }
    return found;
}

}  // namespace cli
