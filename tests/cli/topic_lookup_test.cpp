/*
 * Checks the lookup of a topic by name where the titles still carry their hot-key marks and
 * padding. The first suite gives NameScreen a small list of such titles and compares the kind,
 * topic and number it reports. The second sends one name through ChooseScreen and through
 * KeyToOpen and KeysToOpen, and requires the keys to open the topic that ChooseScreen picked, or
 * to be absent when it picked none.
 */
#include "cli/topic_lookup.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/opening_keys.h"
#include "cli/screen_choice.h"
#include "cli/topics.h"
#include "named_cases.h"

namespace {

using Kind = cli::ScreenName::Kind;
using test_support::CaseName;
using test_support::PrintTo;

// Titles as a menu writes them, the hot-key mark inside words and inside an ending.
constexpr std::array<std::string_view, 4> markedTitles = {
    " E&xtracting files  ",
    " Dele&te it",
    " &Adding  ",
    " Extra &help",
};

struct MarkedCase {
    const char* name;
    std::string_view screen;
    Kind kind;
    // Stays 0 for every kind but topic, the ambiguous one included.
    int topic = 0;
    // The digits as typed, expected only with noSuchTopic: " 0005\t" loses its blanks but keeps
    // its zeros. A number that finds a title, such as "004", leaves this empty.
    std::string_view number = {};
};

class MarkedTitles : public testing::TestWithParam<MarkedCase> {};

TEST_P(MarkedTitles, TheMarkIsNoLetterOfItsWord) {
    const MarkedCase& c = GetParam();
    // A topic's number is its place in markedTitles counted from 1, so " Dele&te it" at index 1 is
    // topic 2.
    const cli::ScreenName name = cli::NameScreen(c.screen, markedTitles);
    EXPECT_EQ(name.kind, c.kind) << c.screen;
    EXPECT_EQ(name.topic, c.topic) << c.screen;
    EXPECT_EQ(name.number, c.number) << c.screen;
}

// "extra" begins both "E&xtracting" and "Extra", hence ambiguous. With four titles "5" is one too
// many, and "000" is still read as a number, one that no title has.
INSTANTIATE_TEST_SUITE_P(
    Names, MarkedTitles,
    testing::Values(MarkedCase{"MarkAfterTheFirstLetter", "extracting files", Kind::topic, 1},
                    MarkedCase{"MarkInTheEnding", "delete", Kind::topic, 2},
                    MarkedCase{"MarkInTheEndingShortWord", "dele", Kind::topic, 2},
                    MarkedCase{"MarkAtTheStart", "ADD", Kind::topic, 3},
                    MarkedCase{"StemOfTwoTitles", "extra", Kind::ambiguous},
                    // In a name the mark parts words, as any other sign does: "ad" and "ding".
                    MarkedCase{"MarkInTheName", "ad&ding", Kind::noMatch},
                    MarkedCase{"OnlyMarks", "&&", Kind::noMatch},
                    MarkedCase{"TitleAmongMarks", "&title&", Kind::title},
                    MarkedCase{"NumberPastTheTitles", "5", Kind::noSuchTopic, 0, "5"},
                    MarkedCase{"NumberWithZerosAndSpaces", " 0005\t", Kind::noSuchTopic, 0, "0005"},
                    MarkedCase{"ZerosOnly", "000", Kind::noSuchTopic, 0, "000"},
                    MarkedCase{"LastTitleByNumber", "004", Kind::topic, 4}),
    CaseName<MarkedCase>);

// The web page opens a topic from the menu's own entries, marks and padding in them; the
// command line from the titles without them. Both must mean the same topic by every name.
struct OpeningCase {
    const char* name;
    std::string_view screen;
};

class OpeningKey : public testing::TestWithParam<OpeningCase> {};

// The cases hold no expected result: the pick of ChooseScreen is the measure for the other two
// calls.
TEST_P(OpeningKey, IsTheHotKeyOfTheTopicTheCommandLineChooses) {
    const std::string_view screen = GetParam().screen;
    const std::vector<cli::Topic> topics = cli::GuideTopics();
    const cli::ScreenChoice choice = cli::ChooseScreen(screen, topics);
    const std::optional<pc::Keystroke> key = cli::KeyToOpen(screen);
    const cli::OpeningKeys opening = cli::KeysToOpen(screen);
    // Covers the title screen and the list of all as well as names that find nothing: none of them
    // is a single topic, so there must be no key for them.
    if (choice.kind != cli::ScreenChoice::Kind::topic) {
        EXPECT_FALSE(key.has_value()) << screen;
        EXPECT_TRUE(opening.keys.empty()) << screen;
        return;
    }
    // Topic 6 is at index 5. Only a chosen topic gets this far; a topic of 0 would turn into a
    // huge index once -1 is cast to size_t.
    const char hotKey = topics[static_cast<std::size_t>(choice.topic - 1)].hotKey;
    // Has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(key.has_value()) << screen;
    EXPECT_EQ(key->character, static_cast<std::uint8_t>(hotKey)) << screen;
    // Only the presence of a scan code is checked, not its value.
    EXPECT_NE(key->scan, 0) << screen;
    // One keystroke must be enough to open the topic, and keys[0] below may be read only once the
    // size is known.
    ASSERT_EQ(opening.keys.size(), 1u) << screen;
    EXPECT_EQ(opening.keys[0].character, key->character) << screen;
    EXPECT_EQ(opening.keys[0].scan, key->scan) << screen;
}

// Both paths of the test are needed here: "13" reaches the last topic and its hot key, while "14"
// must yield no key.
INSTANTIATE_TEST_SUITE_P(
    Names, OpeningKey,
    testing::Values(OpeningCase{"Number", "6"}, OpeningCase{"LastNumber", "13"},
                    OpeningCase{"Adding", "adding"}, OpeningCase{"Intro", "intro"},
                    OpeningCase{"TheCommands", "the commands"},
                    OpeningCase{"OptionSwitch", "Option  Switch"}, OpeningCase{"File", "file"},
                    OpeningCase{"ExtractingAFile", "extracting a file"},
                    OpeningCase{"SelfExtracting", "self-extracting"},
                    OpeningCase{"Ambiguous", "extract"}, OpeningCase{"Title", "title"},
                    OpeningCase{"All", "all"}, OpeningCase{"Empty", ""},
                    OpeningCase{"Nonsense", "nonsense"}, OpeningCase{"NoSuchNumber", "14"},
                    OpeningCase{"HotKeyMarkInTheName", "&adding"}),
    CaseName<OpeningCase>);

}  // namespace
