#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace terminal;

TEST(TerminalCapabilities, CursorAddressingNeedsARealTerminalName) {
    EXPECT_FALSE(CanAddressCursor(nullptr));
    EXPECT_FALSE(CanAddressCursor(""));
    EXPECT_FALSE(CanAddressCursor("dumb"));
    EXPECT_TRUE(CanAddressCursor("xterm-256color"));
    EXPECT_TRUE(CanAddressCursor("linux"));
}

TEST(TerminalCapabilities, TrueColourOnlyWhenTheTerminalSaysSo) {
    EXPECT_EQ(ColourModeFor("truecolor"), ColourMode::trueColour);
    EXPECT_EQ(ColourModeFor("24bit"), ColourMode::trueColour);
    EXPECT_EQ(ColourModeFor(nullptr), ColourMode::ansi16);
    EXPECT_EQ(ColourModeFor(""), ColourMode::ansi16);
    EXPECT_EQ(ColourModeFor("yes"), ColourMode::ansi16);
}

// A compiled terminfo entry: header, names, then the booleans; bce is boolean 28.
std::string Entry(int magic, int booleanCount, bool backgroundColourErase) {
    const std::string names = "test|a test terminal";
    std::string data;
    auto put = [&](int value) {
        data.push_back(static_cast<char>(value & 0xFF));
        data.push_back(static_cast<char>(value >> 8));
    };
    put(magic);
    put(static_cast<int>(names.size() + 1));
    put(booleanCount);
    put(0);
    put(0);
    put(0);
    data += names;
    data.push_back('\0');
    for (int i = 0; i < booleanCount; ++i) {
        data.push_back(i == 28 && backgroundColourErase ? 1 : 0);
    }
    return data;
}

TEST(TerminalCapabilities, ReadsBackgroundColourEraseFromATerminfoEntry) {
    EXPECT_TRUE(TerminfoHasBackgroundColourErase(Entry(0432, 38, true)));
    EXPECT_TRUE(TerminfoHasBackgroundColourErase(Entry(01036, 38, true)));
    EXPECT_FALSE(TerminfoHasBackgroundColourErase(Entry(0432, 38, false)));
    EXPECT_FALSE(TerminfoHasBackgroundColourErase(Entry(0432, 20, true)));  // too few booleans
    EXPECT_FALSE(TerminfoHasBackgroundColourErase(Entry(0x1234, 38, true)));
    EXPECT_FALSE(TerminfoHasBackgroundColourErase(Entry(0432, 38, true).substr(0, 30)));
    EXPECT_FALSE(TerminfoHasBackgroundColourErase(""));
}

TEST(TerminalCapabilities, LooksTheEntryUpInTheTerminfoDirectories) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("terminfo-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory / "m");
    std::ofstream(directory / "m" / "mybce", std::ios::binary) << Entry(0432, 38, true);
    std::ofstream(directory / "m" / "mynobce", std::ios::binary) << Entry(0432, 38, false);
    setenv("TERMINFO", directory.c_str(), 1);
    EXPECT_TRUE(HasBackgroundColourErase("mybce"));
    EXPECT_FALSE(HasBackgroundColourErase("mynobce"));
    // Not in any directory: known terminal families only.
    EXPECT_TRUE(HasBackgroundColourErase("kitty-made-up"));
    EXPECT_FALSE(HasBackgroundColourErase("screen-made-up"));
    EXPECT_FALSE(HasBackgroundColourErase("../m/mybce"));
    unsetenv("TERMINFO");
    std::filesystem::remove_all(directory);
}

}  // namespace
