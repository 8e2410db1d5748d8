// The guide on a terminal without colours: every frame of the title screen, the menu with the
// bar on each entry, and a page, fed through libvterm and checked cell by cell.

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <set>
#include <string>

#include "guide/topic_pages.h"
#include "pc/code_page_437.h"
#include "pc/display.h"
#include "terminal/guide_frames.h"

namespace {

using sgr::ColourMode;

// CellAt counts columns from 0, so the frame's edge is at index 27 and users of this constant
// subtract one to reach it.
constexpr int menuLeft = 28;  // the frame's left edge, 1-based
// Also 1-based. The first item is at row index 3, and the frame's top border is on the row above
// it, index 2.
constexpr int firstItemRow = 4;
constexpr int menuEntries = guide::topicCount + 1;  // and Quit

// The rule: a bright foreground is bold; a background other than black and blue is reverse
// video; blink is blink; a blank in normal video shows none of them; no colour at all.
struct Look {
    bool bold = false;
    bool reverse = false;
    bool blink = false;
};

// Bits 0 to 2 of the attribute are the foreground, bit 3 its brightness, bits 4 to 6 the
// background and bit 7 the blink. So 0x1F, white on blue, is bold only, 0x70 is reverse only, and
// a space in 0x9E shows nothing because its blue background is not reversed.
Look ExpectedLook(const pc::Cell& cell) {
    Look look;
    look.reverse = ((cell.attribute >> 4) & 7) > 1;
    const bool blank = cell.character == ' ' || cell.character == 0;
    // Bold and blink are dropped only for a blank in normal video. A blank in reverse video is a
    // visible block, so it keeps them.
    if (blank && !look.reverse) {
        return look;
    }
    look.bold = (cell.attribute & 0x08) != 0;
    look.blink = (cell.attribute & 0x80) != 0;
    return look;
}

class Vterm {
  public:
    // libvterm takes rows before columns, the opposite of the order used by CellAt below.
    Vterm() : vt_(vterm_new(25, 80)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Vterm() { vterm_free(vt_); }
    Vterm(const Vterm&) = delete;
    Vterm& operator=(const Vterm&) = delete;

    void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    VTermScreenCell CellAt(int column, int row) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
};

::testing::AssertionResult ShowsInMonochrome(const Vterm& terminal) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            // The expected cell is read from the global display, so this check holds only while
            // the display is still the one the fed frame was drawn from.
            const pc::Cell want = pc::CellAt(column, row);
            const VTermScreenCell got = terminal.CellAt(column, row);
            const Look look = ExpectedLook(want);
            // libvterm reports a cell that was erased or not yet written as character 0, and the
            // display may hold byte 0 as a blank. Both are turned into a space so that they
            // compare equal.
            const char32_t character = got.chars[0] == 0 ? U' ' : got.chars[0];
            const char32_t wantCharacter =
                want.character == 0 ? U' ' : pc::codePage437[want.character];
            if (character != wantCharacter || !VTERM_COLOR_IS_DEFAULT_FG(&got.fg) ||
                !VTERM_COLOR_IS_DEFAULT_BG(&got.bg) || (got.attrs.bold != 0) != look.bold ||
                (got.attrs.reverse != 0) != look.reverse || (got.attrs.blink != 0) != look.blink) {
                return ::testing::AssertionFailure()
                       << "cell " << column + 1 << "," << row + 1 << ": attribute "
                       << int{want.attribute} << " wants bold " << look.bold << " reverse "
                       << look.reverse << " blink " << look.blink << ", got bold " << got.attrs.bold
                       << " reverse " << got.attrs.reverse << " blink " << got.attrs.blink
                       << (VTERM_COLOR_IS_DEFAULT_FG(&got.fg) ? "" : ", a colour")
                       << (VTERM_COLOR_IS_DEFAULT_BG(&got.bg) ? "" : ", a background");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The one item row in normal video inside the reverse-video menu, or 0.
int NormalVideoItemRow(const Vterm& terminal) {
    int found = 0;
    // Rows are kept 1-based here and lowered by one only for CellAt, which leaves 0 free as the
    // failure value.
    for (int row = firstItemRow; row < firstItemRow + menuEntries; ++row) {
        if (terminal.CellAt(menuLeft + 2, row - 1).attrs.reverse == 0) {
            // A second normal-video row means that the bar cannot be told from the other items, so
            // that gives 0 as well. With rows 5 and 7 in normal video, found is 5 when row 7 is
            // reached.
            if (found != 0) {
                return 0;
            }
            found = row;
        }
    }
    return found;
}

// Any SGR parameter from 30 to 49 or 90 to 107: a colour, even a default one.
bool HasColourSgr(std::string_view bytes) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        // Sequences with another final byte are skipped, and so are private ones: in "\x1b[?25h"
        // the scan stops at the question mark, which is not 'm'.
        const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string_view::npos || bytes[end] != 'm') {
            continue;
        }
        std::string_view parameters = bytes.substr(at + 2, end - at - 2);
        while (!parameters.empty()) {
            const std::size_t semicolon = parameters.find(';');
            // atoi needs a terminated string, hence the copy. An empty parameter reads as 0, which
            // is the SGR reset and no colour. For "0;1;31" the loop sees 0, 1 and then 31, and
            // reports a colour.
            const int value = std::atoi(std::string(parameters.substr(0, semicolon)).c_str());
            if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107)) {
                return true;
            }
            parameters = semicolon == std::string_view::npos ? std::string_view{}
                                                             : parameters.substr(semicolon + 1);
        }
    }
    return false;
}

bool ShowsTheMenu() {
    return pc::CellAt(menuLeft - 1, firstItemRow - 2).character == 0xC9;  // its top-left corner
}

bool ShowsAPage() {
    // The text begins with a space in column 0, so its first letter is at index 1 of the last row.
    return pc::CellAt(1, 24).character == 'P';  // " Press Space Bar..."
}

TEST(Monochrome, TitleScreenMenuAndPageInBoldAndReverseVideoWithoutColour) {
    for (const bool backgroundColourErase : {true, false}) {
        SCOPED_TRACE(backgroundColourErase ? "background colour erase" : "no erase in colour");
        // One terminal takes all the frames of a run in order, so each frame is checked on top of
        // what the earlier ones left on the screen.
        Vterm terminal;
        // A set, because the bar may rest on the same entry for several frames and must count once
        // for each entry.
        std::set<int> barRows;
        int pages = 0;
        int frames = 0;
        guide_frames::DrawGuide(
            {.colours = ColourMode::monochrome, .backgroundColourErase = backgroundColourErase},
            [&](std::string_view frame) {
                ++frames;
                EXPECT_FALSE(HasColourSgr(frame)) << "frame " << frames;
                terminal.Feed(frame);
                // Inside the lambda a failed ASSERT returns from this call only. The menu and page
                // checks are skipped for that frame, and the later frames are still checked.
                ASSERT_TRUE(ShowsInMonochrome(terminal)) << "frame " << frames;
                if (ShowsTheMenu()) {
                    const int bar = NormalVideoItemRow(terminal);
                    EXPECT_NE(bar, 0) << "the bar as the one normal-video stripe, frame " << frames;
                    barRows.insert(bar);
                } else if (ShowsAPage()) {
                    ++pages;
                }
            });
        // Rows come only from the range of the menu's items, so a full count means that the bar
        // was seen on each entry, Quit included.
        EXPECT_EQ(barRows.size(), static_cast<std::size_t>(menuEntries));
        EXPECT_EQ(pages, 1);
    }
}

}  // namespace
