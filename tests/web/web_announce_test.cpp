#include "web/web_announce.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/display.h"
#include "pc/display_changes.h"

namespace {

constexpr pc::Attribute item = 0x5F;  // a menu's entries, with a hot letter of their own
constexpr pc::Attribute hotLetter = 0x5E;
constexpr pc::Attribute bar = 0x0E;
constexpr pc::Attribute page = 0x1F;

// Cells written as the video services write them: the row marked changed.
void Write(int column, int row, const std::string& text, pc::Attribute attribute) {
    for (const char c : text) {
        pc::CellAt(column++, row) = {static_cast<std::uint8_t>(c), attribute};
    }
    pc::display.rowChanged[static_cast<std::size_t>(row)] = true;
}

void Paint(int column, int row, int width, pc::Attribute attribute) {
    for (int i = 0; i < width; ++i) {
        pc::CellAt(column + i, row).attribute = attribute;
        pc::display.rowChanged[static_cast<std::size_t>(row)] = true;
    }
}

// A small menu: three entries of ten cells from row 2 on, each with its hot letter, the bar
// on the first; all of it already shown once.
class Highlight : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::ResetDisplay(20, 6);
        for (int row = 0; row < 6; ++row) {
            Write(0, row, std::string(20, ' '), page);
        }
        const char* entries[] = {" Open     ", " Save as  ", " Quit     "};
        for (int entry = 0; entry < 3; ++entry) {
            Write(4, 2 + entry, entries[entry], item);
            Paint(5, 2 + entry, 1, hotLetter);
        }
        Paint(4, 2, 10, bar);
        web::TakeHighlight(shown, pc::TakeDisplayChanges());
    }

    // The bar moved from one entry's row to another's, as a menu redraws the two.
    void MoveBar(int from, int to) {
        Paint(4, from, 10, item);
        Paint(5, from, 1, hotLetter);
        Paint(4, to, 10, bar);
    }

    web::ShownCells shown;
};

TEST_F(Highlight, ColoursAloneChangingNameTheNewlyHighlightedCells) {
    MoveBar(2, 3);
    EXPECT_EQ(web::TakeHighlight(shown, pc::TakeDisplayChanges()), "Save as");
    MoveBar(3, 4);
    EXPECT_EQ(web::TakeHighlight(shown, pc::TakeDisplayChanges()), "Quit");
}

TEST_F(Highlight, NewTextIsNoHighlight) {
    Write(0, 0, "Page two", page);
    Paint(4, 2, 10, item);
    EXPECT_EQ(web::TakeHighlight(shown, pc::TakeDisplayChanges()), "");
}

TEST_F(Highlight, RowsWrittenAgainUnchangedAreNoHighlight) {
    Paint(4, 2, 10, bar);
    EXPECT_EQ(web::TakeHighlight(shown, pc::TakeDisplayChanges()), "");
}

TEST_F(Highlight, BlanksInsideTheHighlightAreOneAndAtItsEndsNone) {
    Write(4, 3, "  a    b  ", item);
    web::TakeHighlight(shown, pc::TakeDisplayChanges());
    MoveBar(2, 3);
    EXPECT_EQ(web::TakeHighlight(shown, pc::TakeDisplayChanges()), "a b");
}

}  // namespace
