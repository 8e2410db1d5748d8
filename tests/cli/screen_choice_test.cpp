/*
 * Checks how a name typed for a screen becomes a choice of screen, using the guide's real topic
 * list. One table holds names that must find a screen, with its kind and topic number; the other
 * holds names that must find none, with the exact message. The topic numbers in both follow the
 * order of the list, so the first test pins its length and three of its entries.
 */
#include "cli/screen_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/topics.h"
#include "named_cases.h"

namespace {

using Kind = cli::ScreenChoice::Kind;
using test_support::CaseName;
using test_support::PrintTo;

TEST(Topics, AreTheMenuEntriesWithoutHotKeyMarksOrPadding) {
    const std::vector<cli::Topic> topics = cli::GuideTopics();
    // Stops the test here if the length is wrong, since topics[12] below would read past the end
    // of a shorter list.
    ASSERT_EQ(topics.size(), 13u);
    EXPECT_EQ(topics[0].title, "Introduction to LHA.");
    EXPECT_EQ(topics[0].hotKey, 'I');
    // Indexes count from 0 and topic numbers from 1: index 2 is the topic that "the commands"
    // finds as number 3 below.
    EXPECT_EQ(topics[2].title, "The Commands");
    EXPECT_EQ(topics[2].hotKey, 'C');
    EXPECT_EQ(topics[12].title, "Self-Extracting files SFX");
    EXPECT_EQ(topics[12].hotKey, 'S');
}

struct NameCase {
    const char* name;
    std::string_view screen;
    Kind kind;
    // Left at 0 for title and all, so the test also checks that a screen which is no topic carries
    // no topic number.
    int topic = 0;
};

// Inside the tests of this fixture a bare ScreenChoice means the fixture, so the type under test
// is written cli::ScreenChoice.
class ScreenChoice : public testing::TestWithParam<NameCase> {};

TEST_P(ScreenChoice, FindsTheScreenANameMeans) {
    const NameCase& c = GetParam();
    const cli::ScreenChoice choice = cli::ChooseScreen(c.screen, cli::GuideTopics());
    // The error is printed too, so a name that was wrongly refused shows the reason it was given.
    EXPECT_EQ(choice.kind, c.kind) << c.screen << ": " << choice.error;
    EXPECT_EQ(choice.topic, c.topic) << c.screen;
}

// Further words can settle what one word leaves open: "extracting a file" finds topic 8, while
// "extract" alone is ambiguous between 8 and 13 in the table below.
INSTANTIATE_TEST_SUITE_P(
    Names, ScreenChoice,
    testing::Values(
        NameCase{"Title", "title", Kind::title}, NameCase{"TitleInCapitals", "TITLE", Kind::title},
        NameCase{"All", "all", Kind::all}, NameCase{"FirstTopicByNumber", "1", Kind::topic, 1},
        NameCase{"LastTopicByNumber", "13", Kind::topic, 13},
        NameCase{"NumberWithALeadingZero", "07", Kind::topic, 7},
        // Spaces around a number count for no more than around a word.
        NameCase{"NumberWithASpaceBefore", " 3", Kind::topic, 3},
        NameCase{"NumberWithSpacesAround", "  12 ", Kind::topic, 12},
        NameCase{"NumberBetweenTabAndNewline", "\t5\n", Kind::topic, 5},
        // "Deleting": the ending does not count.
        NameCase{"WordWithoutItsEnding", "delete", Kind::topic, 7},
        NameCase{"WordInCapitals", "DELETING", Kind::topic, 7},
        NameCase{"TwoWords", "option switches", Kind::topic, 4},
        NameCase{"TwoSpacesAndAShortWord", "Option  Switch", Kind::topic, 4},
        NameCase{"Intro", "intro", Kind::topic, 1}, NameCase{"Syntax", "syntax", Kind::topic, 2},
        NameCase{"TheCommands", "the commands", Kind::topic, 3},
        NameCase{"Compress", "compress", Kind::topic, 5}, NameCase{"Add", "add", Kind::topic, 6},
        NameCase{"ExtractingAFile", "extracting a file", Kind::topic, 8},
        NameCase{"View", "view", Kind::topic, 9}, NameCase{"Move", "move", Kind::topic, 10},
        NameCase{"Print", "print", Kind::topic, 11},
        NameCase{"Integrity", "integrity", Kind::topic, 12},
        NameCase{"Sfx", "sfx", Kind::topic, 13},
        NameCase{"SelfExtracting", "self-extracting", Kind::topic, 13}),
    CaseName<NameCase>);

struct NoScreenCase {
    const char* name;
    std::string_view screen;
    // The whole message is compared, so a change of wording, or of the number of topics it quotes,
    // has to be made here as well.
    std::string_view error;
};

class NoScreen : public testing::TestWithParam<NoScreenCase> {};

TEST_P(NoScreen, SaysWhyTheNameFindsNone) {
    const NoScreenCase& c = GetParam();
    const cli::ScreenChoice choice = cli::ChooseScreen(c.screen, cli::GuideTopics());
    // An unknown topic number, an unmatched name and an ambiguous one all give Kind::none; only
    // the error text tells them apart.
    EXPECT_EQ(choice.kind, Kind::none) << c.screen;
    EXPECT_EQ(choice.error, c.error) << c.screen;
}

// A lone number outside 1 to 13 is quoted without its surrounding spaces, even when it is too
// large for a 64-bit integer, while "1 2" is treated as words. In "delete sfx" each word alone
// finds a topic, 7 and 13, but no title holds both.
INSTANTIATE_TEST_SUITE_P(
    Names, NoScreen,
    testing::Values(
        NoScreenCase{"TopicZero", "0", "no topic 0 (the topics are 1 to 13)"},
        NoScreenCase{"TopicAfterTheLast", "14", "no topic 14 (the topics are 1 to 13)"},
        NoScreenCase{"TopicAfterTheLastWithSpaces", " 14 ", "no topic 14 (the topics are 1 to 13)"},
        NoScreenCase{"TwoNumbers", "1 2",
                     "no screen '1 2' (title, all, 1 to 13, or words of a topic's title: see "
                     "lha-guide --list)"},
        NoScreenCase{"NumberBeyondAnyInteger", "99999999999999999999",
                     "no topic 99999999999999999999 (the topics are 1 to 13)"},
        NoScreenCase{"Empty", "",
                     "no screen '' (title, all, 1 to 13, or words of a topic's title: see "
                     "lha-guide --list)"},
        NoScreenCase{"NoTopicsWord", "zip",
                     "no screen 'zip' (title, all, 1 to 13, or words of a topic's title: see "
                     "lha-guide --list)"},
        NoScreenCase{"WordsOfTwoTopics", "delete sfx",
                     "no screen 'delete sfx' (title, all, 1 to 13, or words of a topic's "
                     "title: see lha-guide --list)"},
        NoScreenCase{"Ambiguous", "extract",
                     "screen 'extract' is ambiguous: 8 'Extracting a file from an archive', 13 "
                     "'Self-Extracting files SFX'"}),
    CaseName<NoScreenCase>);

}  // namespace
