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

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Words are runs of letters and digits, each in a view of the text it came from; in a
// title the hot-key mark stands within a word without being one of its letters.
class WordReader {
  public:
    WordReader(std::string_view text, bool inTitle) : rest_(text), inTitle_(inTitle) {}

    // The next word, or an empty view after the last.
    std::string_view Next() {
        const auto inWord = [&](char c) { return IsLetter(c) || (inTitle_ && c == hotKeyMark); };
        while (!rest_.empty()) {
            std::size_t end = 0;
            bool hasLetter = false;
            while (end < rest_.size() && inWord(rest_[end])) {
                hasLetter = hasLetter || IsLetter(rest_[end]);
                ++end;
            }
            const std::string_view word(rest_.data(), end);
            rest_.remove_prefix(std::max<std::size_t>(end, 1));
            if (hasLetter) {
                return word;
            }
        }
        return {};
    }

  private:
    std::string_view rest_;
    bool inTitle_;
};

// A word's letters in lower case, the hot-key mark left out.
class Letters {
  public:
    explicit Letters(std::string_view word) : word_(word) {
        size_ = static_cast<std::size_t>(std::count_if(word.begin(), word.end(), IsLetter));
    }

    std::size_t Size() const { return size_; }

    char At(std::size_t index) const {
        for (const char c : word_) {
            if (IsLetter(c) && index-- == 0) {
                return Lower(c);
            }
        }
        return '\0';
    }

    bool HasAt(std::size_t at, std::string_view lowerText) const {
        for (std::size_t i = 0; i < lowerText.size(); ++i) {
            if (At(at + i) != lowerText[i]) {
                return false;
            }
        }
        return true;
    }

    // How many letters remain without the English endings that change with the word's form.
    std::size_t StemSize() const {
        std::size_t size = size_;
        for (const std::string_view ending : {"ing", "es", "s", "e"}) {
            if (size > ending.size() + 2 && HasAt(size - ending.size(), ending)) {
                size -= ending.size();
            }
        }
        return size;
    }

  private:
    std::string_view word_;
    std::size_t size_ = 0;
};

// A word of the name fits a word of the title when its stem starts the title word's stem.
bool WordFits(const Letters& wanted, const Letters& titleWord) {
    const std::size_t stem = wanted.StemSize();
    if (stem > titleWord.StemSize()) {
        return false;
    }
    for (std::size_t i = 0; i < stem; ++i) {
        if (wanted.At(i) != titleWord.At(i)) {
            return false;
        }
    }
    return true;
}

bool FitsSomeWord(const Letters& wanted, std::string_view title) {
    WordReader titleWords(title, true);
    for (std::string_view word = titleWords.Next(); !word.empty(); word = titleWords.Next()) {
        if (WordFits(wanted, Letters(word))) {
            return true;
        }
    }
    return false;
}

// Whether the name is the one word given, in any case, with nothing else but spaces and marks.
bool IsOnlyWord(std::string_view name, std::string_view lowerWord) {
    WordReader words(name, false);
    const Letters first(words.Next());
    return first.Size() == lowerWord.size() && first.HasAt(0, lowerWord) && words.Next().empty();
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool WordsFitTitle(std::string_view name, std::string_view title) {
    WordReader words(name, false);
    for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
        if (!FitsSomeWord(Letters(word), title)) {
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
    constexpr std::string_view spaces = " \t\n\v\f\r";
    std::string_view number = name;
    number.remove_prefix(std::min(number.find_first_not_of(spaces), number.size()));
    number.remove_suffix(number.size() - (number.find_last_not_of(spaces) + 1));
    if (!number.empty() && std::all_of(number.begin(), number.end(), IsDigit)) {
        std::string_view digits = number;
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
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
    if (WordReader(name, false).Next().empty()) {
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
