#include "cli/screen_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/topics.h"

namespace {

using Kind = cli::ScreenChoice::Kind;

TEST(Topics, AreTheMenuEntriesWithoutHotKeyMarksOrPadding) {
    const std::vector<cli::Topic> topics = cli::GuideTopics();
    ASSERT_EQ(topics.size(), 13u);
    EXPECT_EQ(topics[0].title, "Introduction to LHA.");
    EXPECT_EQ(topics[0].hotKey, 'I');
    EXPECT_EQ(topics[2].title, "The Commands");
    EXPECT_EQ(topics[2].hotKey, 'C');
    EXPECT_EQ(topics[12].title, "Self-Extracting files SFX");
    EXPECT_EQ(topics[12].hotKey, 'S');
}

TEST(ScreenChoice, FindsTheScreenANameMeans) {
    struct Case {
        std::string_view screen;
        Kind kind;
        int topic = 0;
    };
    const std::vector<Case> cases = {
        {"title", Kind::title},
        {"TITLE", Kind::title},
        {"all", Kind::all},
        {"1", Kind::topic, 1},
        {"13", Kind::topic, 13},
        {"07", Kind::topic, 7},
        {"delete", Kind::topic, 7},  // "Deleting": the ending does not count
        {"DELETING", Kind::topic, 7},
        {"option switches", Kind::topic, 4},
        {"Option  Switch", Kind::topic, 4},
        {"intro", Kind::topic, 1},
        {"syntax", Kind::topic, 2},
        {"the commands", Kind::topic, 3},
        {"compress", Kind::topic, 5},
        {"add", Kind::topic, 6},
        {"extracting a file", Kind::topic, 8},
        {"view", Kind::topic, 9},
        {"move", Kind::topic, 10},
        {"print", Kind::topic, 11},
        {"integrity", Kind::topic, 12},
        {"sfx", Kind::topic, 13},
        {"self-extracting", Kind::topic, 13},
    };
    const std::vector<cli::Topic> topics = cli::GuideTopics();
    for (const Case& c : cases) {
        const cli::ScreenChoice choice = cli::ChooseScreen(c.screen, topics);
        EXPECT_EQ(choice.kind, c.kind) << c.screen << ": " << choice.error;
        EXPECT_EQ(choice.topic, c.topic) << c.screen;
    }
}

TEST(ScreenChoice, SaysWhyANameFindsNoScreen) {
    const std::vector<cli::Topic> topics = cli::GuideTopics();
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"0", "no topic 0 (the topics are 1 to 13)"},
        {"14", "no topic 14 (the topics are 1 to 13)"},
        {"99999999999999999999", "no topic 99999999999999999999 (the topics are 1 to 13)"},
        {"",
         "no screen '' (title, all, 1 to 13, or words of a topic's title: see lha-guide "
         "--list)"},
        {"zip",
         "no screen 'zip' (title, all, 1 to 13, or words of a topic's title: see "
         "lha-guide --list)"},
        {"delete sfx",
         "no screen 'delete sfx' (title, all, 1 to 13, or words of a topic's "
         "title: see lha-guide --list)"},
        {"extract",
         "screen 'extract' is ambiguous: 8 'Extracting a file from an archive', 13 "
         "'Self-Extracting files SFX'"},
    };
    for (const auto& [screen, error] : cases) {
        const cli::ScreenChoice choice = cli::ChooseScreen(screen, topics);
        EXPECT_EQ(choice.kind, Kind::none) << screen;
        EXPECT_EQ(choice.error, error) << screen;
    }
}

}  // namespace
