// The ANSI form of every screen, written by the real binary and fed to the libvterm terminal
// emulator: what the terminal then shows must be the golden screen, character and colours.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "guide/snapshot_format.h"

namespace {

constexpr int columns = 80;
constexpr int rows = 25;

struct GoldenScreen {
    std::vector<std::u32string> text;  // rows of code points
    ParsedSnapshot cells;
};

std::u32string DecodeUtf8(const std::string& bytes) {
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        text.push_back(c);
        i += length;
    }
    return text;
}

GoldenScreen LoadGolden(const std::string& name) {
    GoldenScreen golden{.text = {},
                        .cells = ReadSnapshot(std::string(LHA_GOLDEN_DIR) + "/" + name + ".txt")};
    for (const std::string& line : golden.cells.text) {
        golden.text.push_back(DecodeUtf8(line));
    }
    return golden;
}

std::string RunGuide(const std::string& arguments) {
    const std::string command = std::string(LHA_GUIDE_PROGRAM) + " " + arguments;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        output.append(buffer.data(), count);
    }
    return output;
}

// As a terminal's line discipline passes it on: each newline a carriage return and a line feed.
std::string AsTerminalGetsIt(const std::string& output) {
    std::string bytes;
    for (const char c : output) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

// The colour a 16-colour terminal is asked for: the terminal's own for light grey on black,
// else the ANSI index, whose order of the eight colours differs from the PC's.
int ExpectedIndex(int colour, bool normal) {
    static constexpr std::array<int, 16> ansi = {0, 4,  2,  6,  1, 5,  3,  7,
                                                 8, 12, 10, 14, 9, 13, 11, 15};
    return normal ? -1 : ansi[static_cast<std::size_t>(colour)];
}

int IndexOf(const VTermColor& colour, bool isDefault) {
    if (isDefault) {
        return -1;
    }
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

class AnsiPrint : public ::testing::TestWithParam<std::string> {};

TEST_P(AnsiPrint, ShowsTheLiveScreenInATerminal) {
    const std::string screen = GetParam();
    const GoldenScreen golden = LoadGolden(screen == "title" ? "title_screen" : "topic_" + screen);
    ASSERT_EQ(golden.text.size(), static_cast<std::size_t>(rows));
    const std::string output = RunGuide("--print " + screen + " --format ansi");
    EXPECT_EQ(output.find("\x1b[H"), std::string::npos);  // no cursor addressing
    EXPECT_TRUE(output.ends_with("\x1b[0m\n"));

    // One row more than the screen, so that the last newline does not scroll it away.
    VTerm* vt = vterm_new(rows + 1, columns);
    vterm_set_utf8(vt, 1);
    VTermScreen* terminal = vterm_obtain_screen(vt);
    vterm_screen_reset(terminal, 1);
    const std::string bytes = AsTerminalGetsIt(output);
    vterm_input_write(vt, bytes.data(), bytes.size());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto at = static_cast<std::size_t>(column);
            const int attribute = golden.cells.AttributeAt(column, row);
            const bool normal = (attribute & 0x7F) == 0x07;
            VTermScreenCell cell{};
            vterm_screen_get_cell(terminal, VTermPos{row, column}, &cell);
            const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            ASSERT_EQ(shown, golden.text[static_cast<std::size_t>(row)][at])
                << "cell " << column << "," << row;
            ASSERT_EQ(IndexOf(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
                      ExpectedIndex(attribute & 0x0F, normal))
                << "foreground of cell " << column << "," << row;
            ASSERT_EQ(IndexOf(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)),
                      ExpectedIndex((attribute >> 4) & 0x07, normal))
                << "background of cell " << column << "," << row;
            ASSERT_EQ(cell.attrs.blink != 0, (attribute & 0x80) != 0)
                << "blink of cell " << column << "," << row;
        }
    }
    // The colours are reset at the end: what follows is in the terminal's own.
    VTermScreenCell after{};
    vterm_input_write(vt, "x", 1);
    vterm_screen_get_cell(terminal, VTermPos{rows, 0}, &after);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&after.fg) && VTERM_COLOR_IS_DEFAULT_BG(&after.bg));
    vterm_free(vt);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, AnsiPrint,
                         ::testing::Values("title", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                           "10", "11", "12", "13"),
                         [](const auto& test) { return "Screen_" + test.param; });

}  // namespace
