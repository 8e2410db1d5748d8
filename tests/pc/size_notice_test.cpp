/*
 * Checks how the notice for a terminal that is too small is worded and wrapped. A table of sizes
 * runs through one parameterised test, which compares the exact lines and then holds them to the
 * terminal's rows and columns as a separate bound. A last test varies the program and the word for
 * the place, which the table keeps fixed.
 */
#include "pc/size_notice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "named_cases.h"

namespace {

struct NoticeCase {
    const char* name;
    int columns;
    int rows;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as its size, such
// as 79x25.
void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.columns << "x" << c.rows;
}

using test_support::CaseName;

constexpr pc::ShownProgram shownGuide{.columns = 80, .rows = 25, .name = "lha-guide"};

class SizeNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(SizeNotice, FitsTheTerminal) {
    const NoticeCase& c = GetParam();
    const std::vector<std::string> lines =
        pc::SizeNoticeLines(c.columns, c.rows, shownGuide, "terminal");
    EXPECT_EQ(lines, c.lines);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(c.rows));
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(c.columns)) << line;
    }
}

// The sizes step down through the wordings. At 20 columns the long text takes six lines, which fit
// in 10 rows but not in 4, so the short one is used there. "Esc quits" fills 9 columns exactly,
// and at 3 columns even "80x25" is cut to "80x".
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeNotice,
    testing::Values(
        NoticeCase{"Wide",
                   79,
                   25,
                   {"lha-guide needs a terminal of at least 80x25.",
                    "This one is 79x25: please enlarge it.", "Press Esc to leave."}},
        NoticeCase{"FortyColumns",
                   40,
                   25,
                   {"lha-guide needs a terminal of at least", "80x25.",
                    "This one is 40x25: please enlarge it.", "Press Esc to leave."}},
        NoticeCase{"TwentyByTen",
                   20,
                   10,
                   {"lha-guide needs a", "terminal of at least", "80x25.",
                    "This one is 20x10:", "please enlarge it.", "Press Esc to leave."}},
        NoticeCase{
            "TooFewRowsForTheLongWording", 20, 4, {"Needs 80x25, is", "20x4.", "Esc leaves."}},
        NoticeCase{"Tiny", 9, 3, {"Needs", "80x25", "Esc quits"}},
        NoticeCase{"OneRow", 12, 1, {"80x25"}}, NoticeCase{"NarrowerThanAnyWord", 3, 1, {"80x"}}),
    CaseName<NoticeCase>);

TEST(SizeNotice, NamesTheProgramAndThePlace) {
    const pc::ShownProgram other{.columns = 100, .rows = 30, .name = "other"};
    EXPECT_EQ(pc::SizeNoticeLines(80, 25, other, "console window").front(),
              "other needs a console window of at least 100x30.");
}

}  // namespace
