/*
 * Feeds the bytes from RenderFrame into a libvterm terminal and compares its cells, colours,
 * cursor and bell with the global PC display. The random suite changes the display, renders only
 * what changed and checks the screen after each written frame, for several terminal sizes and
 * colour modes; the direct checks look at the bytes or at single cells. The TerminalModel carries
 * the renderer's knowledge from one frame to the next. It must be sized before the first frame,
 * resized together with the terminal, and invalidated when something else writes to the terminal.
 */
#include "terminal/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "named_cases.h"
#include "pc/code_page_437.h"
#include "pc/display.h"
#include "pc/display_changes.h"

namespace {

using sgr::ColourMode;
using terminal::RenderFrame;
using terminal::RenderOptions;
using terminal::TerminalModel;

// Setting and resetting private mode 2026 is synchronized output: a terminal that knows it shows
// what lies between the two at once, without a half-drawn screen.
constexpr std::string_view frameStart = "\x1b[?2026h";
constexpr std::string_view frameEnd = "\x1b[?2026l";

struct Rgb {
    int red, green, blue;
};

// Indexed by the PC colour number from an attribute. Entry 6 is brown, with its green halved to
// 0x55, and does not follow the pattern of the other dark colours.
constexpr std::array<Rgb, 16> vga = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// A colour as one number: -1 for the terminal's default, a palette index, or rgb plus RGB.
constexpr long rgb = 0x1000000;

// The caller says whether the colour is the default, because libvterm has separate tests for
// foreground and background. The kinds cannot collide: a palette index is at most 255, and an RGB
// value starts at 0x1000000, one above the largest 24-bit colour. Pure 0xAA0000 gives 0x1AA0000.
long ColourKey(const VTermColor& colour, bool isDefault) {
    if (isDefault) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        return colour.indexed.idx;
    }
    return rgb + (colour.rgb.red << 16) + (colour.rgb.green << 8) + colour.rgb.blue;
}

// The key that ColourKey should return for a PC colour number. Bright red, 12, becomes index 9
// with sixteen colours; with eight it is first cut to 4 and becomes index 1, and the brightness is
// checked as bold by ShowsDisplay.
long ExpectedKey(int colour, bool isDefault, ColourMode mode) {
    if (isDefault || mode == ColourMode::monochrome) {
        return -1;
    }
    if (mode == ColourMode::ansi8) {
        colour &= 7;  // bold stands for the bright ones
    }
    if (mode != ColourMode::trueColour) {
        // ANSI's order of the eight colours differs from the PC's: blue is 4, red 1.
        static constexpr std::array<int, 16> ansi = {0, 4,  2,  6,  1, 5,  3,  7,
                                                     8, 12, 10, 14, 9, 13, 11, 15};
        return ansi[static_cast<std::size_t>(colour)];
    }
    const Rgb& value = vga[static_cast<std::size_t>(colour)];
    return rgb + (value.red << 16) + (value.green << 8) + value.blue;
}

std::string Describe(long key) {
    if (key < 0) {
        return "default";
    }
    if (key < rgb) {
        return "index " + std::to_string(key);
    }
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "rgb %06lX", key - rgb);
    return text.data();
}

// A libvterm terminal that the renderer's output is fed into.
class Terminal {
  public:
    // The callbacks are set before the reset so that properties reported during the reset reach
    // this object. They are given this pointer, so the object must not move while the terminal
    // lives; together with the ownership of vt_, that is why copying is deleted.
    Terminal(int columns, int rows) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Terminal() { vterm_free(vt_); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // Feeds the bytes, checking the pen before each erase (ED, EL, ECH): most terminals do not
    // blink erased cells, and those without background colour erase ignore the pen's colours.
    void FeedCheckingErases(std::string_view bytes, bool backgroundColourErase) {
        // Everything before this offset has already reached the terminal.
        std::size_t fed = 0;
        for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
             at = bytes.find("\x1b[", at + 1)) {
            // The question mark is accepted as a parameter character so that private sequences
            // such as "\x1b[?25l" are read to their real final byte.
            const std::size_t final = bytes.find_first_not_of("0123456789;?", at + 2);
            if (final == std::string_view::npos) {
                // A sequence cut off at the end of the bytes has no command to check. It is still
                // fed by the last line of the method.
                break;
            }
            const char command = bytes[final];
            if (command == 'J' || command == 'K' || command == 'X') {
                // The pen can only be asked for as it stands now, so the bytes up to the erase,
                // but not the erase itself, are fed first. In "\x1b[0m\x1b[K" the erase starts at
                // offset 4; the first four bytes go in, and the pen read next is the reset one.
                Feed(bytes.substr(fed, at - fed));
                fed = at;
                VTermValue foreground{};
                VTermValue background{};
                VTermValue blink{};
                vterm_state_get_penattr(State(), VTERM_ATTR_FOREGROUND, &foreground);
                vterm_state_get_penattr(State(), VTERM_ATTR_BACKGROUND, &background);
                vterm_state_get_penattr(State(), VTERM_ATTR_BLINK, &blink);
                // Blink is refused in both settings, while coloured pens are refused only without
                // background colour erase.
                EXPECT_FALSE(blink.boolean) << "erase in a blinking pen";
                EXPECT_TRUE(backgroundColourErase ||
                            (VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
                             VTERM_COLOR_IS_DEFAULT_BG(&background.color)))
                    << "erase in a coloured pen";
            }
        }
        Feed(bytes.substr(fed));
    }

    // The model has to be told the same size through ResizeModel, or the renderer would go on
    // working for the old one.
    void Resize(int columns, int rows) { vterm_set_size(vt_, rows, columns); }

    VTermScreenCell CellAt(int column, int row) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }

    VTermPos Cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(State(), &position);
        return position;
    }

    // Kept up to date by SetTermProp, because the cursor position that libvterm returns does not
    // tell whether the cursor is shown.
    bool cursorVisible = true;
    // Counts up over the terminal's whole life, so a test compares the values before and after a
    // frame.
    int bells = 0;

  private:
    VTermState* State() const { return vterm_obtain_state(vt_); }

    // libvterm calls plain C functions, so the object comes back through the user pointer given to
    // the constructor. Returning 1 reports the property as handled.
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            static_cast<Terminal*>(user)->cursorVisible = value->boolean != 0;
        }
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<Terminal*>(user)->bells;
        return 1;
    }
    // The initialiser goes by position: the fourth slot is for terminal properties and the fifth
    // for the bell. The null slots are events that these tests do not need.
    static constexpr VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &SetTermProp, &Bell, nullptr, nullptr, nullptr,
    };

    VTerm* vt_;
    VTermScreen* screen_;
};

// Whether the terminal shows the display as it should: the display clipped to the terminal,
// default blanks outside it, and the cursor where the display has it.
::testing::AssertionResult ShowsDisplay(const Terminal& terminal, const TerminalModel& model,
                                        ColourMode mode) {
    const pc::Display& display = pc::display;
    for (int row = 0; row < model.rows; ++row) {
        for (int column = 0; column < model.columns; ++column) {
            // A cell outside the display must be a blank in light grey on black, which the code
            // below treats as the terminal's default colours.
            pc::Cell want{' ', 0x07};
            if (column < display.columns && row < display.rows) {
                want = pc::CellAt(column, row);
            }
            const VTermScreenCell got = terminal.CellAt(column, row);
            const char32_t gotCharacter = got.chars[0] == 0 ? U' ' : got.chars[0];
            // Blink is masked out, so 0x87 counts as normal as well and is expected in default
            // colours, blinking. 0x0F is not normal, since its foreground is bright.
            const bool normal = (want.attribute & 0x7F) == 0x07;
            // The normal flag goes into both calls, because default colours are expected only as a
            // pair. Grey on blue, 0x17, must name its grey explicitly although 0x07 does not.
            const long wantFg = ExpectedKey(want.attribute & 0x0F, normal, mode);
            const long wantBg = ExpectedKey((want.attribute >> 4) & 0x07, normal, mode);
            const long gotFg = ColourKey(got.fg, VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
            const long gotBg = ColourKey(got.bg, VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
            // Bold for bright where colours cannot show it; in monochrome, reverse video for
            // the lighter backgrounds, and a blank in normal video shows nothing else.
            const bool blank = want.character == ' ' || want.character == 0;
            // Black and blue backgrounds, 0 and 1, stay in normal video, so 0x17 is not reversed
            // while 0x4E, on red, is.
            const bool wantReverse =
                mode == ColourMode::monochrome && ((want.attribute >> 4) & 7) > 1;
            // Limited to monochrome: in the colour modes a blank with attribute 0x87 is still
            // expected to blink.
            const bool plainBlank = mode == ColourMode::monochrome && blank && !wantReverse;
            const bool wantBlink = (want.attribute & 0x80) != 0 && !plainBlank;
            // With sixteen colours or true colour the brightness is in the colour itself, so bold
            // must be off there. With eight colours 0x1E is expected as bold yellow on blue, in
            // index 3 on index 4.
            const bool wantBold =
                (mode == ColourMode::monochrome || (mode == ColourMode::ansi8 && !normal)) &&
                (want.attribute & 0x08) != 0 && !plainBlank;
            if (gotCharacter != pc::codePage437[want.character] || gotFg != wantFg ||
                gotBg != wantBg || (got.attrs.blink != 0) != wantBlink ||
                (got.attrs.bold != 0) != wantBold || (got.attrs.reverse != 0) != wantReverse) {
                return ::testing::AssertionFailure()
                       << "cell " << column << "," << row << ": want byte " << int{want.character}
                       << " attribute " << int{want.attribute} << " (" << Describe(wantFg) << " on "
                       << Describe(wantBg) << (wantBlink ? ", blinking" : "")
                       << (wantBold ? ", bold" : "") << (wantReverse ? ", reverse" : "")
                       << "), got U+" << std::hex << static_cast<unsigned>(gotCharacter) << std::dec
                       << " (" << Describe(gotFg) << " on " << Describe(gotBg)
                       << (got.attrs.blink ? ", blinking" : "") << (got.attrs.bold ? ", bold" : "")
                       << (got.attrs.reverse ? ", reverse" : "") << ")";
            }
        }
    }
    // A display cursor beyond the edge of a smaller terminal must be hidden, and its position is
    // then not compared. On a terminal of 50 columns that holds for a cursor in column 60.
    const bool inside = display.cursorColumn < model.columns && display.cursorRow < model.rows;
    const bool wantVisible = inside && pc::CursorVisible();
    if (terminal.cursorVisible != wantVisible) {
        return ::testing::AssertionFailure() << "cursor visible: " << terminal.cursorVisible;
    }
    const VTermPos cursor = terminal.Cursor();
    if (inside && (cursor.col != display.cursorColumn || cursor.row != display.cursorRow)) {
        return ::testing::AssertionFailure()
               << "cursor at " << cursor.col << "," << cursor.row << ", want "
               << int{display.cursorColumn} << "," << int{display.cursorRow};
    }
    return ::testing::AssertionSuccess();
}

// Writes a cell straight into the display, marking its row as the video services do.
void Put(int column, int row, pc::Cell cell) {
    pc::CellAt(column, row) = cell;
    pc::display.rowChanged[static_cast<std::size_t>(row)] = true;
}

// A frame as the terminal host draws one: of what changed since the last.
void Render(TerminalModel& model, const RenderOptions& options, std::string& out) {
    // Taking the changes uses them up, so each call covers only what happened since the one
    // before. Tests that need the bell flag must read it before calling this.
    RenderFrame(pc::display, pc::TakeDisplayChanges(), model, options, out);
}

// ---- Random displays and updates against libvterm ----

bool SameCell(const pc::Cell& a, const pc::Cell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

struct TerminalSetup {
    const char* name;
    ColourMode colours;
    bool backgroundColourErase;
    int columns;  // the terminal's size; the display is 80 by 25
    int rows;
};

using test_support::CaseName;
using test_support::PrintTo;

// Adds nothing to the gtest base; it exists to tie the setups to the test.
class RendererMatchesTerminal : public ::testing::TestWithParam<TerminalSetup> {};

class Updates {
  public:
    // A fixed seed gives the same updates on each run of the same build, so a failing frame number
    // can be reached again.
    explicit Updates(unsigned seed) : random_(seed) {}

    // Gives 0 to limit - 1, so limit must be at least 1.
    int Below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }

    // One time in four any byte at all; otherwise one of eight set values, so that neighbouring
    // cells often share an attribute and normal, reversed, blinking and bright ones turn up
    // regularly.
    std::uint8_t Attribute() {
        static constexpr std::array<std::uint8_t, 8> common = {0x07, 0x17, 0x1F, 0x70,
                                                               0x4E, 0x87, 0x08, 0x1E};
        return Below(4) == 0 ? static_cast<std::uint8_t>(Below(256))
                             : common[static_cast<std::size_t>(Below(8))];
    }

    // Spaces, letters, and byte 0 or the full block each take a quarter of the draws. The last
    // quarter is any byte, which brings in the codes that are control characters in ASCII.
    std::uint8_t Character() {
        switch (Below(4)) {
            case 0:
                return ' ';
            case 1:
                return static_cast<std::uint8_t>('A' + Below(26));
            case 2:
                return Below(2) == 0 ? 0 : 0xDB;
            default:
                return static_cast<std::uint8_t>(Below(256));
        }
    }

    // Makes one update, picked from nine equal chances: a run along a row has two of them, and so
    // has doing nothing.
    void Run(pc::Display& display) {
        const int columns = display.columns;
        const int rows = display.rows;
        switch (Below(9)) {
            case 0:  // scattered cells
                // Counts down to 0 inclusive, so there are 1 to 20 cells, and the same cell may be
                // hit twice.
                for (int i = Below(20); i >= 0; --i) {
                    Put(Below(columns), Below(rows), {Character(), Attribute()});
                }
                break;
            case 1:
            case 2: {  // a run along a row, blank or not
                const int row = Below(rows);
                const int start = Below(columns);
                // Keeps the run on its row: from column 79 of 80 the length can only be 1, and the
                // argument of Below does not fall under 1.
                const int length = 1 + Below(columns - start);
                const std::uint8_t attribute = Attribute();
                const bool blank = Below(2) == 0;
                for (int column = start; column < start + length; ++column) {
                    Put(column, row, {blank ? std::uint8_t{' '} : Character(), attribute});
                }
                break;
            }
            case 3: {  // a window cleared or scrolled, sometimes the whole screen
                const bool whole = Below(2) == 0;
                const auto left = static_cast<std::uint8_t>(whole ? 0 : Below(columns));
                const auto top = static_cast<std::uint8_t>(whole ? 0 : Below(rows));
                // The line count is 0 to 2, where 0 clears the window as in the PC's BIOS call.
                // The window starts at a random corner but reaches the bottom right of the
                // display.
                pc::VideoScrollUp(static_cast<std::uint8_t>(Below(3)), Attribute(), left, top,
                                  static_cast<std::uint8_t>(columns - 1),
                                  static_cast<std::uint8_t>(rows - 1));
                break;
            }
            case 4:
                pc::VideoSetCursorPosition(static_cast<std::uint8_t>(Below(columns)),
                                           static_cast<std::uint8_t>(Below(rows)));
                break;
            case 5:
                // The exclusive or flips only the hidden bit, so repeated updates of this kind
                // hide and show the cursor in turn.
                pc::VideoSetCursorShape(
                    static_cast<std::uint8_t>(display.cursorStart ^ pc::cursorHiddenBit),
                    display.cursorEnd);
                break;
            case 6:
                display.bellRang = true;
                break;
            default:
                break;  // an idle poll
        }
    }

  private:
    std::mt19937 random_;
};

TEST_P(RendererMatchesTerminal, AfterEveryFrame) {
    const TerminalSetup& setup = GetParam();
    const RenderOptions options{setup.colours, setup.backgroundColourErase};
    pc::ResetDisplay(80, 25);
    Terminal terminal(setup.columns, setup.rows);
    TerminalModel model;
    terminal::ResizeModel(model, setup.columns, setup.rows);
    Updates updates(2024);
    // Fills the whole display before the first frame, which therefore has to paint every cell that
    // fits on the terminal.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            Put(column, row, {updates.Character(), updates.Attribute()});
        }
    }

    std::string out;
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Frame 0 draws the initial fill without a further update.
        if (frame > 0) {
            const pc::Display before = pc::display;
            updates.Run(pc::display);
            // Compares values and not marks: an update may mark a row and write the cells it
            // already had, and then nothing may be sent. The cursor's end line is left out because
            // Run does not alter it.
            const bool changed = !std::ranges::equal(before.cells, pc::display.cells, SameCell) ||
                                 before.cursorColumn != pc::display.cursorColumn ||
                                 before.cursorRow != pc::display.cursorRow ||
                                 before.cursorStart != pc::display.cursorStart ||
                                 pc::display.bellRang;
            if (frame % 97 == 0) {
                // The host wrote a notice of its own in other colours.
                terminal.Feed("\x1b[0;31;45;5mA notice\r\n\x1b[?25h");
                // The notice has overwritten cells, moved the cursor, shown it and left a
                // coloured, blinking pen, none of which the model knows. Without this call the
                // renderer would build on a screen that is no longer there.
                terminal::Invalidate(model);
            } else if (frame % 131 == 0) {
                // Up to 10 columns and 5 rows either way, counted from the setup's size and not
                // the current one, so the changes do not add up. The smallest setup, 50 by 12,
                // stays at least 40 by 7.
                const int columns = setup.columns + updates.Below(21) - 10;
                const int rows = setup.rows + updates.Below(11) - 5;
                terminal.Resize(columns, rows);
                terminal::ResizeModel(model, columns, rows);
            } else if (!changed) {
                out.clear();
                Render(model, options, out);
                ASSERT_EQ(out, "") << "an idle poll wrote something";
                continue;
            }
        }
        // Read before Render, after which the flag is expected to be false.
        const bool bell = pc::display.bellRang;
        const int bellsBefore = terminal.bells;
        out.clear();
        Render(model, options, out);
        terminal.FeedCheckingErases(out, setup.backgroundColourErase);
        ASSERT_TRUE(ShowsDisplay(terminal, model, setup.colours));
        // An exact count, so a bell that is lost and one that is rung twice both fail.
        ASSERT_EQ(terminal.bells - bellsBefore, bell ? 1 : 0);
        ASSERT_FALSE(pc::display.bellRang);
    }
}

// libvterm fills erased cells with the pen's colours, so it stands for terminals with
// background colour erase; with it off, the erases are checked to be in default colours.
INSTANTIATE_TEST_SUITE_P(
    Setups, RendererMatchesTerminal,
    ::testing::Values(
        TerminalSetup{"Ansi16EraseSameSize", ColourMode::ansi16, true, 80, 25},
        TerminalSetup{"Ansi16NoEraseSameSize", ColourMode::ansi16, false, 80, 25},
        TerminalSetup{"TrueColourEraseSameSize", ColourMode::trueColour, true, 80, 25},
        TerminalSetup{"TrueColourNoEraseSameSize", ColourMode::trueColour, false, 80, 25},
        TerminalSetup{"Ansi16EraseSmaller", ColourMode::ansi16, true, 50, 12},
        TerminalSetup{"TrueColourNoEraseSmaller", ColourMode::trueColour, false, 61, 20},
        TerminalSetup{"Ansi16NoEraseLarger", ColourMode::ansi16, false, 100, 31},
        TerminalSetup{"TrueColourEraseLarger", ColourMode::trueColour, true, 92, 40},
        TerminalSetup{"Ansi16EraseWiderButShorter", ColourMode::ansi16, true, 90, 18},
        TerminalSetup{"Ansi8EraseSameSize", ColourMode::ansi8, true, 80, 25},
        TerminalSetup{"Ansi8NoEraseLarger", ColourMode::ansi8, false, 100, 31},
        TerminalSetup{"MonochromeEraseSameSize", ColourMode::monochrome, true, 80, 25},
        TerminalSetup{"MonochromeNoEraseSmaller", ColourMode::monochrome, false, 61, 20}),
    CaseName<TerminalSetup>);

// ---- Direct checks ----

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::ResetDisplay(80, 25);
        terminal::ResizeModel(model, 80, 25);
    }

    // Returns the bytes of this frame alone and uses up the pending changes, so a second call with
    // nothing in between is expected to give an empty string.
    std::string Frame() {
        std::string out;
        Render(model, options, out);
        return out;
    }

    RenderOptions options;
    TerminalModel model;
};

TEST_F(Renderer, WritesNothingWhenNothingChangedAndBracketsEveryFrame) {
    const std::string first = Frame();
    EXPECT_TRUE(first.starts_with(frameStart) && first.ends_with(frameEnd)) << first;
    EXPECT_EQ(Frame(), "");

    pc::display.bellRang = true;
    // A bell with no cell or cursor change is sent bare, without the frame brackets.
    EXPECT_EQ(Frame(), "\a");
    EXPECT_FALSE(pc::display.bellRang);

    Put(10, 3, {'x', 0x1F});
    const std::string changed = Frame();
    EXPECT_TRUE(changed.starts_with(frameStart) && changed.ends_with(frameEnd)) << changed;
    EXPECT_EQ(Frame(), "");
}

TEST_F(Renderer, SendsCursorVisibilityOnlyWhenItChanges) {
    // The first frame paints the screen and settles the cursor's state, so that the searches below
    // see only the effect of one call each.
    Frame();
    pc::VideoSetCursorShape(0x26, 7);
    EXPECT_NE(Frame().find("\x1b[?25l"), std::string::npos);
    pc::VideoSetCursorPosition(5, 5);
    // The pattern stops before the final letter, so it would find both showing and hiding. Moving
    // a hidden cursor must send neither.
    EXPECT_EQ(Frame().find("\x1b[?25"), std::string::npos);
    pc::VideoSetCursorShape(6, 7);
    EXPECT_NE(Frame().find("\x1b[?25h"), std::string::npos);
}

TEST_F(Renderer, NeverSendsACellByteAsAControlCharacter) {
    for (int i = 0; i < 256; ++i) {
        // Lays the 256 byte values out over the first rows, 80 to a row; the last, 255, lands in
        // column 15 of row 3.
        Put(i % 80, i / 80, {static_cast<std::uint8_t>(i), 0x1F});
    }
    for (const ColourMode colours : {ColourMode::ansi16, ColourMode::trueColour}) {
        options.colours = colours;
        // The cells do not change between the two modes, so without this the second frame would
        // not send them again.
        terminal::Invalidate(model);
        const std::string out = Frame();
        for (const char byte : out) {
            // Plain char may be signed, in which case the UTF-8 bytes from 0x80 up would be
            // negative and fail the comparison with 0x20.
            const auto value = static_cast<unsigned char>(byte);
            // Escape sequences, carriage return, line feed and backspace only.
            EXPECT_TRUE((value >= 0x20 && value != 0x7F) || value == 0x1B || value == '\r' ||
                        value == '\n' || value == '\b')
                << "byte " << int{value};
        }
    }
}

TEST_F(Renderer, TrueColourBrownIsTheVgaBrown) {
    options.colours = ColourMode::trueColour;
    Put(0, 0, {'b', 0x16});  // brown on blue
    Put(1, 0, {'b', 0x6F});  // white on brown
    Terminal terminal(80, 25);
    terminal.Feed(Frame());
    const VTermScreenCell foreground = terminal.CellAt(0, 0);
    const VTermScreenCell background = terminal.CellAt(1, 0);
    // Passing false skips the default test, so the key is taken from the colour itself. A palette
    // index would give a key below rgb and fail, which proves that the colour was sent as RGB.
    EXPECT_EQ(ColourKey(foreground.fg, false), rgb + 0xAA5500);
    EXPECT_EQ(ColourKey(background.bg, false), rgb + 0xAA5500);
}

}  // namespace
