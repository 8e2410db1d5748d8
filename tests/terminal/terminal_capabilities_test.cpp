#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace terminal;
using sgr::ColourMode;

TEST(TerminalCapabilities, CursorAddressingNeedsARealTerminalName) {
    EXPECT_FALSE(CanAddressCursor(nullptr));
    EXPECT_FALSE(CanAddressCursor(""));
    EXPECT_FALSE(CanAddressCursor("dumb"));
    EXPECT_TRUE(CanAddressCursor("xterm-256color"));
    EXPECT_TRUE(CanAddressCursor("linux"));
}

// ---- The colour depth ----

TerminfoEntry Colours(int colours, bool directColour = false) {
    TerminfoEntry entry;
    entry.colours = colours;
    entry.directColour = directColour;
    return entry;
}

struct ColourCase {
    const char* term;
    const char* colorterm;
    const char* noColor;
    std::optional<TerminfoEntry> entry;
    ColourMode expected;
};

void PrintTo(const ColourCase& row, std::ostream* out) {
    *out << "TERM=" << row.term << " COLORTERM=" << row.colorterm << " NO_COLOR=" << row.noColor
         << (row.entry ? " entry colours " + std::to_string(row.entry->colours) : " no entry")
         << (row.entry && row.entry->directColour ? " RGB" : "");
}

class ColourDepth : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDepth, FollowsTermColortermAndNoColor) {
    const ColourCase& row = GetParam();
    EXPECT_EQ(ChooseColourMode({row.term, row.colorterm, row.noColor, row.entry}), row.expected);
}

constexpr ColourMode mono = ColourMode::monochrome;
constexpr ColourMode ansi8 = ColourMode::ansi8;
constexpr ColourMode ansi16 = ColourMode::ansi16;
constexpr ColourMode direct = ColourMode::trueColour;

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourDepth,
    ::testing::Values(
        // 24-bit: COLORTERM says so and TERM's entry or family can show it.
        ColourCase{"xterm-256color", "truecolor", "", Colours(256), direct},
        ColourCase{"xterm-256color", "24bit", "", Colours(256), direct},
        ColourCase{"xterm-256color", "yes", "", Colours(256), ansi16},
        ColourCase{"xterm-256color", "", "", Colours(256), ansi16},
        ColourCase{"tmux-256color", "truecolor", "", Colours(256), direct},
        ColourCase{"kitty", "truecolor", "", std::nullopt, direct},
        ColourCase{"myterm", "truecolor", "", Colours(256, true), direct},
        ColourCase{"myterm", "truecolor", "", Colours(256), ansi16},
        ColourCase{"myterm", "truecolor", "", std::nullopt, ansi16},
        // Never for the multiplexers, consoles and VT terminals, whatever COLORTERM says.
        ColourCase{"screen-256color", "truecolor", "", Colours(256), ansi16},
        ColourCase{"screen.xterm-256color", "truecolor", "", Colours(256, true), ansi16},
        ColourCase{"screen", "truecolor", "", Colours(8), ansi16},
        ColourCase{"dvtm-256color", "truecolor", "", Colours(256), ansi16},
        ColourCase{"dvtm", "truecolor", "", Colours(8), ansi8},
        ColourCase{"linux", "truecolor", "", Colours(8), ansi8},
        ColourCase{"linux", "", "", std::nullopt, ansi8},
        // Eight colours: bold for bright, unless the family takes SGR 90-97.
        ColourCase{"xterm", "", "", Colours(8), ansi16},
        ColourCase{"vte", "", "", Colours(8), ansi16},
        ColourCase{"myterm", "", "", Colours(8), ansi8},
        // No colours: NO_COLOR set and not empty, or an entry or name without them.
        ColourCase{"xterm-256color", "truecolor", "1", Colours(256), mono},
        ColourCase{"xterm-256color", "", "", Colours(256), ansi16},
        ColourCase{"vt100", "truecolor", "", Colours(0), mono},
        ColourCase{"xterm-mono", "", "", Colours(0), mono},
        ColourCase{"vt220", "", "", std::nullopt, mono},
        ColourCase{"vte-256color", "", "", std::nullopt, ansi16},
        ColourCase{"myterm-mono", "", "", std::nullopt, mono}));

// ---- Terminfo entries, compiled by tic ----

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
