#include "guide/topic_pages.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "named_cases.h"

// Everything a page shows is pinned cell for cell by the golden screens (guide_test). What no
// screen can show: a blank line at the end of a page looks the same written or not, so the
// number of lines is checked here; and a topic outside 1 to 13 has no page at all.

namespace {

using test_support::CaseName;
using test_support::PrintTo;

struct PageCase {
    const char* name;
    int topic;
    std::size_t lines;  // trailing blank ones included
};

class PageLineCount : public testing::TestWithParam<PageCase> {};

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

TEST(TopicPages, NoTopicOutsideOneToThirteenHasAPage) {
    EXPECT_TRUE(guide::TopicPageLines(0).empty());
    EXPECT_TRUE(guide::TopicPageLines(guide::topicCount + 1).empty());
}

}  // namespace
