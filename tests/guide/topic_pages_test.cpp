/*
 * Checks the text of the guide's topic pages: row counts, widths, indentation, colour tags and the
 * leader diagrams that label the parts of example commands. Most checks read a line through Row,
 * and those that depend on what the reader sees pass it through Segments or Visible, which take
 * out the known colour tags. After that one byte stands for one screen cell, so string indexes
 * serve as 0-based columns. The diagram test keeps a list of open bars that CheckDiagramRow
 * shortens row by row until it should be empty.
 */
#include "guide/topic_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "named_cases.h"

namespace {

// The code page 437 box characters of the leader diagrams.
constexpr char vertical = '\xB3';     // │
constexpr char teeRight = '\xC3';     // ├
constexpr char teeUp = '\xC1';        // ┴
constexpr char cornerLeft = '\xD9';   // ┘
constexpr char cornerRight = '\xC0';  // └
constexpr char horizontal = '\xC4';   // ─

// The horizontal line is left out because it belongs to a leader running sideways and marks no
// part of the command. Corners and tees count, since a bar may end or join in the row being looked
// at.
bool IsBar(char c) {
    return c == vertical || c == teeRight || c == teeUp || c == cornerLeft || c == cornerRight;
}

enum class Colour { Yellow, BrightCyan, BrightMagenta };

struct KnownTag {
    std::string_view name;
    Colour colour;
};

// The only colour tags the pages use; "normal" returns to the page's yellow.
constexpr KnownTag knownTags[] = {
    {"bright cyan", Colour::BrightCyan},
    {"bright magenta", Colour::BrightMagenta},
    {"normal", Colour::Yellow},
};

struct TagMatch {
    std::size_t length;  // "<" to ">" inclusive
    Colour colour;
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is needed because code page 437 bytes above 0x7F can be negative
    // as char, and tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return lower;
}

// The known tag that starts at text[at], matched without regard to case, as the markup
// writer does.
std::optional<TagMatch> KnownTagAt(std::string_view text, std::size_t at) {
    // The index must lie inside the text; Segments and the tag test call this only for positions
    // they have found in the line.
    if (text[at] != '<') {
        return std::nullopt;
    }
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // For "<bright cyan>" at index 0 the closing bracket is at 12, so the name is the 11
    // characters from index 1 and the match length is 13, brackets included.
    const std::string name = Lower(text.substr(at + 1, close - at - 1));
    for (const KnownTag& tag : knownTags) {
        if (name == tag.name) {
            return TagMatch{close - at + 1, tag.colour};
        }
    }
    // A bracketed word that is no known colour gives no match, so Segments keeps its characters as
    // visible text.
    return std::nullopt;
}

struct Segment {
    Colour colour;
    std::string text;
};

// The line as it shows: runs of characters in one colour, known tags taking no cell.
std::vector<Segment> Segments(std::string_view line) {
    // Starting with an empty yellow run means back() is valid from the first character on, and a
    // line without tags comes out as one yellow run.
    std::vector<Segment> segments{{Colour::Yellow, ""}};
    for (std::size_t at = 0; at < line.size();) {
        if (const auto tag = KnownTagAt(line, at)) {
            // A tag that repeats the current colour does not split the run. Two different tags in
            // a row, or a tag at the very start, leave an empty run behind, which readers of the
            // result must expect.
            if (tag->colour != segments.back().colour) {
                segments.push_back({tag->colour, ""});
            }
            at += tag->length;
        } else {
            segments.back().text += line[at++];
        }
    }
    return segments;
}

// Joins the runs again without their colours. The size of the result is the number of cells the
// line takes, which the width and column checks rely on.
std::string Visible(std::string_view line) {
    std::string visible;
    for (const Segment& segment : Segments(line)) {
        visible += segment.text;
    }
    return visible;
}

// Strips spaces only, not tabs or other white space. The result is a view into the argument, so it
// must not outlive the text it was cut from.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Row 1 is the page's first line; a blank row reads as "".
std::string_view Row(int topic, int row) {
    const guide::PageLines lines = guide::TopicPageLines(topic);
    // The row must be between 1 and the page's line count, as nothing here checks it; row 1 reads
    // index 0.
    const char* line = lines[static_cast<std::size_t>(row - 1)];
    return line == nullptr ? std::string_view{} : std::string_view{line};
}

std::string Where(int topic, int row) {
    return "page " + std::to_string(topic) + ", row " + std::to_string(row);
}

// The line count includes blank rows at the end, while the last text row does not: page 1 has 22
// rows, row 22 is blank, and its last text row is 21.
struct PageLayout {
    int topic;
    std::size_t lineCount;
    int lastTextRow;
    std::vector<int> blankRows;
};

TEST(TopicPages, EachPageHasItsRowsAndBlankRows) {
    const PageLayout layouts[] = {
        {1, 22, 21, {1, 13, 16, 22}},
        {2, 18, 18, {1, 3, 6, 7, 10, 13, 14}},
        {3, 24, 23, {1, 3, 10, 17, 18, 24}},
        {4, 19, 18, {1, 3, 9, 19}},
        {5, 19, 19, {1, 3, 16}},
        {6, 22, 21, {1, 3, 8, 10, 15, 22}},
        {7, 14, 14, {1, 3, 9, 10, 11}},
        {8, 18, 18, {1, 3, 9, 10, 11, 15}},
        {9, 17, 17, {1, 3, 8, 9, 10, 14}},
        {10, 16, 15, {1, 3, 9, 10, 11, 16}},
        {11, 16, 16, {1, 3, 9, 10, 11, 15}},
        {12, 15, 15, {1, 3, 8, 9, 10, 13}},
        {13, 23, 23, {1, 9, 13, 20}},
    };
    // Ties the table to the number of topics, so a topic added without a layout fails here instead
    // of going unchecked.
    ASSERT_EQ(std::size(layouts), static_cast<std::size_t>(guide::topicCount));
    for (const PageLayout& layout : layouts) {
        SCOPED_TRACE("page " + std::to_string(layout.topic));
        const guide::PageLines lines = guide::TopicPageLines(layout.topic);
        ASSERT_LE(lines.size(), 24u);  // the prompt needs row 25
        ASSERT_EQ(lines.size(), layout.lineCount);
        std::vector<int> blankRows;
        int lastTextRow = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            // A blank row is stored as a null pointer. A string of spaces would look the same on
            // screen, so it is reported below as text that shows nothing.
            if (lines[i] == nullptr) {
                blankRows.push_back(row);
            } else {
                EXPECT_FALSE(Trim(lines[i]).empty())
                    << "row " << row << " is text but shows nothing";
                lastTextRow = row;
            }
        }
        EXPECT_EQ(blankRows, layout.blankRows);
        EXPECT_EQ(lastTextRow, layout.lastTextRow);
    }
    // Topics count from 1, so these are the nearest numbers outside the range on either side; both
    // must give an empty page.
    EXPECT_TRUE(guide::TopicPageLines(0).empty());
    EXPECT_TRUE(guide::TopicPageLines(guide::topicCount + 1).empty());
}

TEST(TopicPages, NoLineIsWiderThanItsPageAllows) {
    for (int topic = 1; topic <= guide::topicCount; ++topic) {
        // Pages 1 to 4 have a tighter limit than the later ones. The width is taken after the
        // colour tags are removed, so a line's stored text may be longer than its limit.
        const std::size_t limit = topic <= 4 ? 76 : 78;
        const guide::PageLines lines = guide::TopicPageLines(topic);
        for (int row = 1; row <= static_cast<int>(lines.size()); ++row) {
            SCOPED_TRACE(Where(topic, row));
            const std::string visible = Visible(Row(topic, row));
            EXPECT_LE(visible.size(), limit) << visible;
            // A control character would move the cursor instead of filling a cell.
            EXPECT_TRUE(std::none_of(visible.begin(), visible.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        }
    }
    EXPECT_EQ(Visible(Row(13, 14)).size(), 78u);  // the widest line of all
}

// Leading spaces of prose rows, whose wording is free but whose indentation is not.
struct Indent {
    int topic;
    int firstRow;
    int lastRow;
    std::size_t spaces;
};

// An entry covers a range of rows: {1, 3, 12, 5} says that rows 3 to 12 of page 1 start with
// exactly five spaces. A blank row inside a range fails too, because the search then finds no
// character and returns npos.
TEST(TopicPages, ProseRowsKeepTheirIndentation) {
    const Indent indents[] = {
        {1, 3, 12, 5},    {1, 14, 15, 5},   {1, 17, 21, 5},   {3, 4, 8, 5},    {3, 20, 23, 12},
        {4, 4, 7, 2},     {5, 14, 15, 5},   {5, 17, 17, 5},   {5, 18, 19, 10}, {6, 18, 19, 4},
        {6, 21, 21, 4},   {7, 13, 13, 10},  {8, 14, 14, 9},   {9, 12, 13, 12}, {9, 15, 16, 12},
        {10, 13, 15, 13}, {11, 13, 14, 14}, {12, 14, 14, 19}, {13, 4, 4, 3},   {13, 5, 8, 1},
        {13, 15, 16, 8},  {13, 18, 19, 8},
    };
    for (const Indent& indent : indents) {
        for (int row = indent.firstRow; row <= indent.lastRow; ++row) {
            SCOPED_TRACE(Where(indent.topic, row));
            const std::string visible = Visible(Row(indent.topic, row));
            EXPECT_EQ(visible.find_first_not_of(' '), indent.spaces) << visible;
        }
    }
}

struct ColouredText {
    int topic;
    int row;
    Colour colour;
    std::string_view text;  // the run's text without its outer spaces; "..." ends a prefix
};

// With an expected "To extract all...", any run beginning "To extract all" matches. The dots count
// as a prefix mark only at the very end, so "[-+012|WDIR]...]" is compared whole, dots included. A
// text of nothing but the three dots is also compared literally.
bool Matches(const ColouredText& expected, const std::string_view shown) {
    const std::string_view ellipsis = "...";
    if (expected.text.size() > ellipsis.size() && expected.text.ends_with(ellipsis)) {
        return shown.starts_with(expected.text.substr(0, expected.text.size() - ellipsis.size()));
    }
    return shown == expected.text;
}

TEST(TopicPages, ColourTagsAreKnownAndColourTheirLabels) {
    using enum Colour;
    // Entries must stand in the order the pages are walked: by page, by row, then left to right.
    // The pointer moves on only after a match, so one entry that never appears makes the coloured
    // runs after it fail as well.
    const ColouredText expected[] = {
        {2, 4, BrightMagenta, "LHA {command}..."},
        {2, 5, BrightMagenta, "[-+012|WDIR]...]"},
        {2, 8, BrightCyan, "{command}"},
        {2, 11, BrightCyan, "{option}"},
        {2, 15, BrightCyan, "ARC"},
        {2, 16, BrightCyan, "DIR"},
        {2, 17, BrightCyan, "FILE"},
        {2, 18, BrightCyan, "WDIR"},
        {3, 2, BrightMagenta, "COMMANDS"},
        {3, 19, BrightCyan, "NOTES:"},
        {4, 2, BrightMagenta, "OPTIONS"},
        {5, 4, BrightMagenta, "EXAMPLES:"},
        {5, 13, BrightCyan, "NOTES:"},
        {6, 4, BrightMagenta, "EXAMPLE:"},
        {6, 11, BrightMagenta, "EXAMPLE:"},
        {6, 16, BrightCyan, "NOTES:"},
        {6, 17, BrightMagenta, "EXAMPLE:"},
        {6, 20, BrightMagenta, "EXAMPLE:"},
        {7, 4, BrightMagenta, "EXAMPLE:"},
        {7, 12, BrightCyan, "NOTES:"},
        {7, 14, BrightMagenta, "EXAMPLE:"},
        {8, 4, BrightMagenta, "EXAMPLE:"},
        {8, 12, BrightCyan, "NOTES:"},
        {8, 13, BrightMagenta, "EXAMPLE:"},
        {8, 16, BrightMagenta, "To extract all..."},
        {8, 17, BrightMagenta, "This will extract..."},
        {8, 18, BrightMagenta, "directory"},
        {9, 4, BrightMagenta, "EXAMPLE:"},
        {9, 11, BrightCyan, "NOTES:"},
        {10, 4, BrightMagenta, "EXAMPLE:"},
        {10, 12, BrightCyan, "NOTES:"},
        {11, 4, BrightMagenta, "EXAMPLE:"},
        {11, 12, BrightCyan, "NOTES:"},
        {11, 16, BrightMagenta, "EXAMPLE:"},
        {12, 4, BrightMagenta, "EXAMPLE:"},
        {12, 11, BrightCyan, "NOTES:"},
        {13, 10, BrightMagenta, "EXAMPLE:"},
        {13, 14, BrightCyan, "NOTES:"},
        {13, 17, BrightMagenta, "EXAMPLE:"},
        {13, 21, BrightMagenta, "EXAMPLE:"},
    };
    // Angle brackets that are no colour name show as written; these are the intended ones.
    const std::vector<std::string> expectedLiterals = {
        Where(3, 11) + " <command>", Where(4, 10) + " <option>", Where(5, 17) + " <ret>"};

    std::vector<std::string> literals;
    const ColouredText* next = std::begin(expected);
    for (int topic = 1; topic <= guide::topicCount; ++topic) {
        const guide::PageLines lines = guide::TopicPageLines(topic);
        for (int row = 1; row <= static_cast<int>(lines.size()); ++row) {
            SCOPED_TRACE(Where(topic, row));
            const std::string_view line = Row(topic, row);
            // Looks at the raw line, not the visible one, and moves on by one character, so a
            // bracket inside an unknown tag is examined too.
            for (std::size_t at = line.find('<'); at != std::string_view::npos;
                 at = line.find('<', at + 1)) {
                if (!KnownTagAt(line, at)) {
                    // For "<ret>" starting at index 10 the closing bracket is at 14, which gives a
                    // length of 14 + 1 - 10 = 5.
                    literals.push_back(Where(topic, row) + " " +
                                       std::string(line.substr(at, line.find('>', at) + 1 - at)));
                }
            }
            for (const Segment& segment : Segments(line)) {
                const std::string_view shown = Trim(segment.text);
                // Yellow is the page's own colour and needs no entry. A coloured run of spaces
                // alone shows no text, so it is passed over as well.
                if (segment.colour == Colour::Yellow || shown.empty()) {
                    continue;
                }
                // The end check comes first so that the pointer is not read once the table is used
                // up; a further coloured run is then reported as unexpected.
                const bool isNext = next != std::end(expected) && next->topic == topic &&
                                    next->row == row && next->colour == segment.colour &&
                                    Matches(*next, shown);
                EXPECT_TRUE(isNext) << "unexpected coloured text \"" << shown << "\"";
                if (isNext) {
                    ++next;
                }
            }
        }
    }
    // The message reads the current entry, which is valid because the message is built only on
    // failure, when the pointer has not reached the end.
    EXPECT_EQ(next, std::end(expected))
        << "missing coloured text at " << Where(next->topic, next->row);
    EXPECT_EQ(literals, expectedLiterals);
}

// An annotated example: the example command row, the last row of the leader diagram below
// it, and the parts of the command that the diagram labels, in command order.
struct Diagram {
    int topic;
    int exampleRow;
    int lastRow;
    std::vector<std::string_view> parts;
};

// A half-open range of 0-based columns: a one-letter word at index 4 is {4, 5}, and only column 4
// lies in it.
struct Span {
    std::size_t first;
    std::size_t end;
    bool Holds(std::size_t column) const { return column >= first && column < end; }
};

// Where each part stands on the example line, found word by word in command order.
std::vector<Span> PartSpans(std::string_view example, const std::vector<std::string_view>& parts) {
    std::vector<Span> spans;
    std::size_t at = 0;
    // The search position carries over from part to part, so parts are matched in command order
    // and a word is not used twice. A part that is not found uses up the rest of the line, which
    // leaves fewer spans than parts; the caller compares the two counts.
    for (const std::string_view part : parts) {
        while (at < example.size()) {
            const std::size_t first = example.find_first_not_of(' ', at);
            if (first == std::string_view::npos) {
                at = example.size();
                break;
            }
            // The last word has no space after it, so the search returns npos and the minimum
            // turns that into the end of the line.
            const std::size_t end = std::min(example.find(' ', first), example.size());
            at = end;
            // Whole words are compared, so the part "DATA" does not match the word "DATA.WP1".
            if (example.substr(first, end - first) == part) {
                spans.push_back({first, end});
                break;
            }
        }
    }
    return spans;
}

// Checks one diagram row against the bars still open (ascending columns) and closes the
// bars it ends.
void CheckDiagramRow(std::string_view row, std::vector<std::size_t>& open) {
    const auto isOpen = [&](std::size_t column) {
        return std::find(open.begin(), open.end(), column) != open.end();
    };
    const std::size_t join = row.find(teeRight);
    const std::size_t turn = row.find(cornerRight);
    // Everything before the first tee or corner must be plain: a bar in each open column and a
    // space elsewhere. In a row with neither character this covers the whole row.
    const std::size_t stop = std::min({join, turn, row.size()});
    for (std::size_t column = 0; column < stop; ++column) {
        EXPECT_EQ(row[column], isOpen(column) ? vertical : ' ') << "column " << column + 1;
    }
    if (join != std::string_view::npos) {
        // Several file names share a label: ├ at the first bar, ┴ at middle ones, ┘ at the last.
        const std::size_t last = row.find(cornerLeft);
        // A fatal check leaves only this function. The caller goes on with the next row, and the
        // bars this row should have closed stay open.
        ASSERT_NE(last, std::string_view::npos);
        ASSERT_TRUE(isOpen(join) && isOpen(last));
        for (std::size_t column = join + 1; column < last; ++column) {
            EXPECT_EQ(row[column], isOpen(column) ? teeUp : horizontal) << "column " << column + 1;
        }
        EXPECT_EQ(Trim(row.substr(last + 1)), std::string_view{});
        // The first bar of the group stays open and carries the shared label further down. With
        // bars at 8, 13, 22 and 31, a tee at 13 and a corner at 31, the bars left are 8 and 13.
        std::erase_if(open, [&](std::size_t column) { return column > join && column <= last; });
    } else if (turn != std::string_view::npos) {
        // The rightmost open bar turns into a leader: └, a run of ─, a space and the label.
        ASSERT_FALSE(open.empty());
        // Labels are given from right to left, because a leader that turned further left would
        // have to cross the bars still running down beside it. The columns are in ascending order,
        // so the last one is the rightmost.
        EXPECT_EQ(turn, open.back()) << "the leader turns column " << turn + 1
                                     << ", not the rightmost bar in column " << open.back() + 1;
        std::size_t column = turn + 1;
        while (column < row.size() && row[column] == horizontal) {
            ++column;
        }
        EXPECT_GT(column, turn + 1) << "no leader line";
        // Must stop the function on failure, since the next two checks read the cell after the
        // leader and the one after that.
        ASSERT_LT(column + 1, row.size());
        EXPECT_EQ(row[column], ' ');
        EXPECT_NE(row[column + 1], ' ') << "no label";
        // This bar now has its label, so the rows below must show a space in its column.
        open.pop_back();
    } else {
        EXPECT_EQ(Trim(row.substr(stop)), std::string_view{});  // bars alone
    }
}

// Finds the labelled words on the example row, takes the open bars from the row below it, and then
// follows them down. A diagram passes when each part has one bar and the last row leaves none
// open.
TEST(TopicPages, LeaderDiagramsTieEveryPartOfTheCommandToItsLabel) {
    const Diagram diagrams[] = {
        {5, 6, 12, {"a", "DATA.LZH", "DATA.TXT"}},
        {6, 4, 7, {"DATA", "DATA.WP1"}},
        {6, 11, 14, {"DATA", "PG01.DOC", "PG02.DOC", "PG03.DOC"}},
        {7, 4, 8, {"d", "MYFILES", "PAGE.TXT"}},
        {8, 4, 8, {"e", "MYFILES", "PAGE1.TXT"}},
        {9, 4, 7, {"l", "MYFILES"}},
        {10, 4, 8, {"m", "MYFILES", "SAMPLE1.EXE", "SAMPLE2.EXE"}},
        {11, 4, 8, {"p", "MYFILES", "LHA.DOC"}},
        {12, 4, 7, {"t", "MYFILES"}},
        {13, 10, 12, {"s", "MYFILES.LZH"}},
        {13, 21, 23, {"MYFILES.EXE", "c:\\UTIL"}},
    };
    for (const Diagram& diagram : diagrams) {
        SCOPED_TRACE("example on " + Where(diagram.topic, diagram.exampleRow));
        const std::string example = Visible(Row(diagram.topic, diagram.exampleRow));
        const std::vector<Span> spans = PartSpans(example, diagram.parts);
        // Fatal because spans and parts are paired by index below; with a part missing, a bar
        // would be checked against the wrong word.
        ASSERT_EQ(spans.size(), diagram.parts.size()) << "a part is missing from " << example;

        // The first diagram row has one bar under each part, and no bar elsewhere.
        const std::string first = Visible(Row(diagram.topic, diagram.exampleRow + 1));
        // Filled from left to right, which gives the ascending order CheckDiagramRow needs.
        // Corners and tees count as bars here, so a first row that already turns its rightmost bar
        // into a leader is still read correctly.
        std::vector<std::size_t> open;
        for (std::size_t column = 0; column < first.size(); ++column) {
            if (IsBar(first[column])) {
                open.push_back(column);
                EXPECT_TRUE(std::any_of(spans.begin(), spans.end(),
                                        [&](const Span& span) { return span.Holds(column); }))
                    << "bar in column " << column + 1 << " stands under no part";
            }
        }
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // Exactly one bar is asked for, so a part with no bar fails, and so does a part with
            // two.
            EXPECT_EQ(std::count_if(open.begin(), open.end(),
                                    [&](std::size_t column) { return spans[i].Holds(column); }),
                      1)
                << diagram.parts[i] << " has not exactly one bar";
        }

        // Begins again with the row that supplied the bars, because that row may already join some
        // of them or carry a label.
        for (int row = diagram.exampleRow + 1; row <= diagram.lastRow; ++row) {
            SCOPED_TRACE(Where(diagram.topic, row));
            CheckDiagramRow(Visible(Row(diagram.topic, row)), open);
        }
        EXPECT_TRUE(open.empty()) << "the diagram leaves a bar without a label";
    }
}

// A blank line at the end of a page looks the same written or not, so no screen shows it.
using test_support::CaseName;
using test_support::PrintTo;

struct PageCase {
    const char* name;
    int topic;
    std::size_t lines;  // trailing blank ones included
};

class PageLineCount : public testing::TestWithParam<PageCase> {};

// Each page runs as a test of its own, so a wrong count names its page and does not keep the
// others from being checked.
TEST_P(PageLineCount, IsTheNumberOfRowsThePageWrites) {
    EXPECT_EQ(guide::TopicPageLines(GetParam().topic).size(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageLineCount,
    testing::Values(PageCase{"Introduction", 1, 22}, PageCase{"GeneralFormat", 2, 18},
                    PageCase{"Commands", 3, 24}, PageCase{"OptionSwitches", 4, 19},
                    PageCase{"CompressingOneFile", 5, 19}, PageCase{"AddingFiles", 6, 22},
                    PageCase{"DeletingFiles", 7, 14}, PageCase{"ExtractingAFile", 8, 18},
                    PageCase{"ListingAnArchive", 9, 17}, PageCase{"MovingFiles", 10, 16},
                    PageCase{"PrintingATextFile", 11, 16}, PageCase{"TestingAnArchive", 12, 15},
                    PageCase{"SelfExtracting", 13, 23}),
    CaseName<PageCase>);

// Both neighbours of the valid range give an empty page, so a caller can tell a missing topic by
// its lack of lines.
TEST(TopicPages, NoTopicOutsideOneToThirteenHasAPage) {
    EXPECT_TRUE(guide::TopicPageLines(0).empty());
    EXPECT_TRUE(guide::TopicPageLines(guide::topicCount + 1).empty());
}

}  // namespace
