#include "terminal/terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "terminal/terminal_capabilities.h"

namespace {

using namespace terminal;

// Entries compiled by tic.
class Terminfo : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        directory_ =
            std::filesystem::temp_directory_path() / ("terminfo-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        const std::filesystem::path source = directory_ / "entries.src";
        std::ofstream(source) << "t-full|every capability the host reads,\n"
                                 "\tbce, colors#256, RGB,\n"
                                 "\tcivis=\\E[?25l, ech=\\E[%p1%dX, kmous=\\E[<,\n"
                                 "t-tc|24-bit colours in the 32-bit number format,\n"
                                 "\tcolors#0x1000000, Tc, XT,\n"
                                 "t-vt|no colours and nothing optional,\n"
                                 "\tam, el=\\E[K,\n";
        const std::string command =
            "tic -x -o '" + directory_.string() + "' '" + source.string() + "' 2>/dev/null";
        compiled_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }

    void SetUp() override {
        if (!compiled_) {
            GTEST_SKIP() << "tic could not compile the entries";
        }
        setenv("TERMINFO", directory_.c_str(), 1);
    }
    void TearDown() override { unsetenv("TERMINFO"); }

    static std::string Data(const std::string& name) {
        std::ifstream file(directory_ / name.substr(0, 1) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static inline std::filesystem::path directory_;
    static inline bool compiled_ = false;
};

TEST_F(Terminfo, ReadsTheCapabilitiesTheHostNeeds) {
    const auto full = FindTerminfo("t-full");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->backgroundColourErase);
    EXPECT_EQ(full->colours, 256);
    EXPECT_TRUE(full->directColour);
    EXPECT_TRUE(full->hidesCursor);
    EXPECT_TRUE(full->erasesCharacters);
    EXPECT_TRUE(full->reportsMouse);

    const auto wide = FindTerminfo("t-tc");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->colours, 0x1000000);
    EXPECT_TRUE(wide->directColour);
    EXPECT_FALSE(wide->backgroundColourErase);

    const auto bare = FindTerminfo("t-vt");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->colours, 0);
    EXPECT_FALSE(bare->directColour || bare->hidesCursor || bare->erasesCharacters ||
                 bare->reportsMouse || bare->backgroundColourErase);

    EXPECT_FALSE(FindTerminfo("t-missing"));
    EXPECT_FALSE(FindTerminfo("../t/t-full"));
}

TEST_F(Terminfo, RejectsDataThatIsNoEntry) {
    const std::string full = Data("t-full");
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(ParseTerminfo(full));
    EXPECT_FALSE(ParseTerminfo(""));
    EXPECT_FALSE(ParseTerminfo(full.substr(0, 40)));
    EXPECT_FALSE(ParseTerminfo("\x34\x12" + full.substr(2)));
    // Cut inside the extended part: the standard capabilities still hold, the flag does not.
    const auto cut = ParseTerminfo(full.substr(0, full.size() - 4));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->colours, 256);
    EXPECT_FALSE(cut->directColour);
}

// Only what the entry offers; with no entry, what the family is known to.
TEST_F(Terminfo, FeaturesFollowTheEntry) {
    setenv("TERM", "t-vt", 1);
    const TerminalFeatures bare = FeaturesFromEnvironment();
    EXPECT_EQ(bare.render.colours, ColourMode::monochrome);
    EXPECT_FALSE(bare.render.eraseCharacters);
    EXPECT_FALSE(bare.render.cursorVisibility);
    EXPECT_FALSE(bare.mouseReporting);

    setenv("TERM", "t-full", 1);
    setenv("COLORTERM", "truecolor", 1);
    const TerminalFeatures full = FeaturesFromEnvironment();
    EXPECT_EQ(full.render.colours, ColourMode::trueColour);
    EXPECT_TRUE(full.render.backgroundColourErase && full.render.eraseCharacters &&
                full.render.cursorVisibility && full.mouseReporting);
    unsetenv("COLORTERM");

    for (const char* family : {"kitty-made-up", "linux-made-up"}) {
        setenv("TERM", family, 1);
        EXPECT_TRUE(FeaturesFromEnvironment().render.backgroundColourErase) << family;
    }
    setenv("TERM", "screen-made-up", 1);
    EXPECT_FALSE(FeaturesFromEnvironment().render.backgroundColourErase);
    setenv("TERM", "vt100-made-up", 1);
    const TerminalFeatures vt = FeaturesFromEnvironment();
    EXPECT_FALSE(vt.render.eraseCharacters || vt.mouseReporting);
}

}  // namespace
