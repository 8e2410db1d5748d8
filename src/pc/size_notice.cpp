/*
 * Builds the notice asking for a larger place, shaped to fit the small one it appears in. The
 * wordings are tried from longest to shortest: each is wrapped to the width, and the first whose
 * lines also fit the height is returned.
 */
#include "pc/size_notice.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace pc {

namespace {

// Each paragraph starts a line of its own.
using Wording = std::vector<std::string>;

std::string Size(int columns, int rows) {
    return std::to_string(columns) + "x" + std::to_string(rows);
}

// The wordings, longest first.
std::vector<Wording> Wordings(int columns, int rows, const ShownProgram& program,
                              std::string_view place) {
    const std::string need = Size(program.columns, program.rows);
    const std::string have = Size(columns, rows);
    return {
        {std::string(program.name) + " needs a " + std::string(place) + " of at least " + need +
             ".",
         "This one is " + have + ": please enlarge it.", "Press Esc to leave."},
        {"Needs " + need + ", is " + have + ".", "Esc leaves."},
        {"Needs " + need, "Esc quits"},
        {need},
    };
}

// The paragraphs wrapped at spaces to the width, or nothing when a word is wider than that.
std::optional<std::vector<std::string>> Wrap(const Wording& wording, std::size_t width) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : wording) {
        std::string line;
        std::size_t start = 0;
        while (start < paragraph.size()) {
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string::npos) {
                end = paragraph.size();
            }
            const std::string_view word(paragraph.data() + start, end - start);
            if (word.size() > width) {
                return std::nullopt;
            }
            // The 1 is the joining space: at width 10, "Needs" and "80x25" would take 11, so the
            // second word starts a new line.
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(line);
                line.clear();
            }
            if (!line.empty()) {
                line += ' ';
            }
            line += word;
            // After the last word this lies one past the end, which stops the loop.
            start = end + 1;
        }
        // The loop pushes a line only when another word overflows it, so the paragraph's last line
        // is still held here.
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int columns, int rows, const ShownProgram& program,
                                         std::string_view place) {
    // Raised to 1 first, since a negative size would turn into a huge unsigned one.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    const auto height = static_cast<std::size_t>(std::max(rows, 1));
    const std::vector<Wording> wordings = Wordings(columns, rows, program, place);
    for (const Wording& wording : wordings) {
        // For an 80x25 program in 20x2, the second wording wraps to three lines, so the third is
        // returned: "Needs 80x25" above "Esc quits".
        if (const auto lines = Wrap(wording, width); lines && lines->size() <= height) {
            return *lines;
        }
    }
    // Not even the shortest fits: as much of it as the terminal shows.
    std::vector<std::string> lines{wordings.back().front().substr(0, width)};
    return lines;
}

}  // namespace pc
