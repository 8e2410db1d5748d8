#include "terminal/renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "pc/code_page_437.h"
#include "sgr/sgr.h"

namespace terminal {

namespace {

using pc::Blinks;
using pc::normalAttribute;
using sgr::AppendSgr;
using sgr::ColourMode;
using sgr::InMode;
using sgr::Pen;
using sgr::SgrLength;

// A gap of up to this many correct cells may be re-written instead of jumped over.
constexpr int longestGapToRewrite = 10;

constexpr std::string_view beginSynchronized = "\x1b[?2026h";
constexpr std::string_view endSynchronized = "\x1b[?2026l";

// ---- Characters ----

void AppendGlyph(std::string& out, std::uint8_t character) {
    out += pc::codePage437Utf8[character].View();
}

// Byte 0 looks like a blank, so both are kept as a blank.
pc::Cell Normalized(pc::Cell cell) {
    if (cell.character == 0) {
        cell.character = ' ';
    }
    return cell;
}

bool Same(const pc::Cell& a, const pc::Cell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

// Erased cells take the pen's background colour (never its reverse video).
bool ErasesInPenColours(const RenderOptions& options) {
    return options.backgroundColourErase && options.colours != ColourMode::monochrome;
}

// ---- Cursor movement ----

void AppendNumber(std::string& out, int value) {
    std::array<char, 12> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    static_cast<void>(error);
    out.append(digits.data(), end);
}

// CUF, CUB, CUU, CUD by count, leaving out a count of 1.
void AppendRelative(std::string& out, char direction, int count) {
    out += "\x1b[";
    if (count != 1) {
        AppendNumber(out, count);
    }
    out += direction;
}

void AppendBack(std::string& out, int count) {
    // Backspaces are shorter for up to three columns.
    if (count <= 3) {
        out.append(static_cast<std::size_t>(count), '\b');
    } else {
        AppendRelative(out, 'D', count);
    }
}

void AppendCursorPosition(std::string& out, int column, int row) {
    out += "\x1b[";
    if (row > 0 || column > 0) {
        AppendNumber(out, row + 1);
    }
    if (column > 0) {
        out += ';';
        AppendNumber(out, column + 1);
    }
    out += 'H';
}

int DecimalLength(int value) {
    int length = 1;
    while (value >= 10) {
        value /= 10;
        ++length;
    }
    return length;
}

// Bytes of a CUF/CUB/ECH-like sequence with the given count; 0 for no movement.
int RelativeLength(int count) {
    if (count == 0) {
        return 0;
    }
    return count == 1 ? 3 : 3 + DecimalLength(count);
}

using RowMarks = std::array<bool, pc::maxRows>;

// The terminal's whole window, in cells.
struct WindowSize {
    int columns = 0;
    int rows = 0;
};

struct Cursor {
    bool known = false;
    int column = 0;
    int row = 0;
};

// ---- Painting ----

// Brings the cells the terminal shows to the target, appending the bytes to out. Cells of a
// row are visited left to right, so every cell left of the one being painted is correct.
class Painter {
  public:
    // The target is the picture, columns wide, in the top-left corner of a terminal that may
    // be larger; the terminal around the picture shows default blanks.
    Painter(const std::vector<pc::Cell>& target, std::vector<pc::Cell>& shown, int columns,
            WindowSize terminal, const RenderOptions& options, Pen pen, Cursor cursor)
        : target_(target),
          shown_(shown),
          columns_(columns),
          rows_(static_cast<int>(target.size()) / columns),
          terminal_(terminal),
          options_(options),
          pen_(pen),
          cursor_(cursor) {}

    // Clears the screen to blanks in the attribute, and takes that as what it shows; the
    // terminal around the picture is brought back to default blanks.
    void ClearScreen(std::uint8_t attribute) {
        AppendSgr(out_, pen_, attribute, options_.colours);
        out_ += "\x1b[H\x1b[2J";
        cursor_ = {true, 0, 0};
        shown_.assign(shown_.size(), pc::Cell{' ', attribute});
        if (attribute == normalAttribute) {
            return;
        }
        if (columns_ < terminal_.columns) {
            for (int row = 0; row < rows_; ++row) {
                MoveTo(columns_, row, normalAttribute);
                AppendSgr(out_, pen_, normalAttribute, options_.colours);
                out_ += "\x1b[K";
            }
        }
        if (rows_ < terminal_.rows) {
            MoveTo(0, rows_, normalAttribute);
            AppendSgr(out_, pen_, normalAttribute, options_.colours);
            out_ += "\x1b[J";
        }
    }

    // Paints the rows marked; every other row already shows its target.
    void PaintCells(const RowMarks& rows) {
        for (int row = 0; row < rows_; ++row) {
            if (rows[static_cast<std::size_t>(row)]) {
                PaintRow(row);
            }
        }
    }

    void PlaceCursor(int column, int row) { MoveTo(column, row, std::nullopt); }

    std::string& Output() { return out_; }
    Pen PenState() const { return pen_; }
    Cursor CursorState() const { return cursor_; }

  private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row * columns_ + column);
    }
    const pc::Cell& Target(int column, int row) const { return target_[Index(column, row)]; }
    pc::Cell& Shown(int column, int row) { return shown_[Index(column, row)]; }

    int NextDifference(int row, int column) {
        while (column < columns_ && Same(Shown(column, row), Target(column, row))) {
            ++column;
        }
        return column;
    }

    // A blank the terminal produces by erasing with this attribute as the pen. Erased cells
    // never blink on most terminals, and without background colour erase they come out in
    // default colours only.
    bool Erasable(const pc::Cell& cell) const {
        return cell.character == ' ' && !Blinks(cell.attribute) &&
               (ErasesInPenColours(options_) || cell.attribute == normalAttribute);
    }

    void PaintRow(int row) {
        int column = NextDifference(row, 0);
        while (column < columns_) {
            const pc::Cell want = Target(column, row);
            if (Erasable(want) && TryErase(column, row, want)) {
                column = NextDifference(row, column);
                continue;
            }
            MoveTo(column, row, want.attribute);
            AppendSgr(out_, pen_, want.attribute, options_.colours);
            AppendGlyph(out_, want.character);
            Shown(column, row) = want;
            // After the terminal's last column the cursor may or may not have wrapped.
            if (column + 1 < terminal_.columns) {
                cursor_.column = column + 1;
            } else {
                cursor_.known = false;
            }
            column = NextDifference(row, column + 1);
        }
    }

    // Erases a run of blanks starting at column when that is shorter than writing it.
    bool TryErase(int column, int row, const pc::Cell& blank) {
        int end = column;
        int last = column;
        while (end < columns_ && Same(Target(end, row), blank)) {
            if (!Same(Shown(end, row), blank)) {
                last = end;
            }
            ++end;
        }
        const int span = last - column + 1;
        // Erasing to the end of the line reaches the blanks around the picture too: only in
        // default colours does it leave them as they are.
        if (end == columns_ &&
            (columns_ == terminal_.columns || blank.attribute == normalAttribute)) {
            if (span < 3) {
                return false;
            }
            Erase(column, row, blank, columns_ - column);
            out_ += "\x1b[K";
            return true;
        }
        if (!options_.eraseCharacters) {
            return false;
        }
        // ECH leaves the cursor at the start of the run; writing leaves it after the run.
        const int next = NextDifference(row, last + 1);
        const int extraMove =
            next < columns_ ? RelativeLength(next - column) - RelativeLength(next - last - 1) : 0;
        if (RelativeLength(span) + extraMove >= span) {
            return false;
        }
        Erase(column, row, blank, span);
        AppendRelative(out_, 'X', span);
        return true;
    }

    // Positions the cursor and sets the pen for an erase of count cells; the caller appends it.
    void Erase(int column, int row, const pc::Cell& blank, int count) {
        MoveTo(column, row, blank.attribute);
        AppendSgr(out_, pen_, blank.attribute, options_.colours);
        for (int i = 0; i < count; ++i) {
            Shown(column + i, row) = blank;
        }
    }

    // Appends the target cells [from, to) of a row, as re-writing them.
    void AppendCells(std::string& out, Pen& pen, int row, int from, int to) const {
        for (int column = from; column < to; ++column) {
            const pc::Cell& cell = Target(column, row);
            AppendSgr(out, pen, cell.attribute, options_.colours);
            AppendGlyph(out, cell.character);
        }
    }

    // Moves the cursor by the cheapest of the ways at hand, counting the SGR the next cell
    // will need: re-writing a gap may leave the pen in a different state.
    void MoveTo(int column, int row, std::optional<std::uint8_t> next) {
        if (cursor_.known && cursor_.column == column && cursor_.row == row) {
            return;
        }
        best_.clear();
        AppendCursorPosition(best_, column, row);
        Pen bestPen = pen_;
        std::size_t bestCost = best_.size() + SgrLength(pen_, next, options_.colours);
        auto consider = [&](Pen after) {
            const std::size_t cost = candidate_.size() + SgrLength(after, next, options_.colours);
            if (cost < bestCost) {
                std::swap(best_, candidate_);
                bestPen = after;
                bestCost = cost;
            }
        };
        // From a known column of this row, rightwards.
        auto considerRightwards = [&](std::string_view prefix, int from) {
            candidate_.clear();
            candidate_.append(prefix);
            if (column > from) {
                AppendRelative(candidate_, 'C', column - from);
            }
            consider(pen_);
            if (column > from && column - from <= longestGapToRewrite) {
                candidate_.clear();
                candidate_.append(prefix);
                Pen pen = pen_;
                AppendCells(candidate_, pen, row, from, column);
                consider(pen);
            }
        };
        if (cursor_.known) {
            if (row == cursor_.row) {
                if (column > cursor_.column) {
                    considerRightwards({}, cursor_.column);
                } else {
                    candidate_.clear();
                    AppendBack(candidate_, cursor_.column - column);
                    consider(pen_);
                }
                considerRightwards("\r", 0);
            } else {
                if (row == cursor_.row + 1) {
                    considerRightwards("\r\n", 0);
                }
                candidate_.clear();
                AppendRelative(candidate_, row > cursor_.row ? 'B' : 'A',
                               row > cursor_.row ? row - cursor_.row : cursor_.row - row);
                if (column > cursor_.column) {
                    AppendRelative(candidate_, 'C', column - cursor_.column);
                } else if (column < cursor_.column) {
                    AppendBack(candidate_, cursor_.column - column);
                }
                consider(pen_);
            }
        }
        out_ += best_;
        pen_ = bestPen;
        cursor_ = {true, column, row};
    }

    const std::vector<pc::Cell>& target_;
    std::vector<pc::Cell>& shown_;
    int columns_;
    int rows_;
    WindowSize terminal_;
    const RenderOptions& options_;
    Pen pen_;
    Cursor cursor_;
    std::string out_;
    std::string best_;
    std::string candidate_;
};

// The blank the most cells of the target could be erased to: the screen is cleared to it
// when repainting.
std::uint8_t CommonBlankAttribute(const std::vector<pc::Cell>& target,
                                  const RenderOptions& options) {
    if (!ErasesInPenColours(options)) {
        return normalAttribute;
    }
    std::array<int, 256> counts{};
    for (const pc::Cell& cell : target) {
        if (cell.character == ' ' && !Blinks(cell.attribute)) {
            ++counts[cell.attribute];
        }
    }
    std::size_t best = normalAttribute;
    for (std::size_t attribute = 0; attribute < counts.size(); ++attribute) {
        if (counts[attribute] > counts[best]) {
            best = attribute;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// A repaint costs at least this much more than the cells it writes; a diff shorter than
// this cannot lose to one.
constexpr std::size_t repaintOverhead = 7;

}  // namespace

void Invalidate(TerminalModel& model) {
    model.cellsKnown = false;
    model.penKnown = false;
    model.cursorKnown = false;
    model.cursorVisibilityKnown = false;
}

void ResizeModel(TerminalModel& model, int columns, int rows) {
    model.columns = columns;
    model.rows = rows;
    Invalidate(model);
}

void RenderFrame(pc::Display& display, TerminalModel& model, const RenderOptions& options,
                 std::string& out) {
    const int columns = model.columns;
    const int rows = model.rows;
    const int displayRows = display.rows;
    for (int row = 0; row < displayRows; ++row) {
        display.rowChanged[static_cast<std::size_t>(row)] = false;
    }
    const bool bell = std::exchange(display.bellRang, false);
    if (columns <= 0 || rows <= 0) {
        if (bell) {
            out += '\a';
        }
        return;
    }
    // What the terminal should show: the display, clipped to the terminal, and default blanks
    // around it. Only the picture is kept and compared, and only the rows of it that the
    // display changed are looked at closely; the terminal around the picture is painted when
    // the screen is repainted. So a frame costs about the same in any window.
    const int pictureColumns = std::min<int>(columns, display.columns);
    const int pictureRows = std::min<int>(rows, display.rows);
    const auto cellCount =
        static_cast<std::size_t>(pictureColumns) * static_cast<std::size_t>(pictureRows);
    if (model.cellsKnown &&
        (model.cells.size() != cellCount || model.pictureColumns != pictureColumns)) {
        Invalidate(model);
    }
    const bool known = model.cellsKnown;
    std::vector<pc::Cell>& target = model.target;
    model.displayed.resize(cellCount);
    target.resize(cellCount);
    model.rowGlyphs.resize(static_cast<std::size_t>(pictureRows));
    RowMarks changed{};
    bool cellsRight = known;
    // Cells are two bytes with no padding: a row of the display compares as bytes.
    static_assert(std::has_unique_object_representations_v<pc::Cell>);
    const std::size_t rowBytes = static_cast<std::size_t>(pictureColumns) * sizeof(pc::Cell);
    for (int row = 0; row < pictureRows; ++row) {
        const auto first = static_cast<std::size_t>(row * pictureColumns);
        const auto source =
            display.cells.begin() + static_cast<std::ptrdiff_t>(row) * pc::maxColumns;
        const auto kept = model.displayed.begin() + static_cast<std::ptrdiff_t>(first);
        if (known && std::memcmp(&*source, &*kept, rowBytes) == 0) {
            continue;
        }
        std::copy(source, source + pictureColumns, kept);
        int glyphs = 0;
        for (int column = 0; column < pictureColumns; ++column) {
            const pc::Cell cell = InMode(Normalized(source[column]), options.colours);
            target[first + static_cast<std::size_t>(column)] = cell;
            glyphs += cell.character != ' ' ? 1 : 0;
        }
        model.rowGlyphs[static_cast<std::size_t>(row)] = glyphs;
        changed[static_cast<std::size_t>(row)] = true;
        const auto targetRow = target.begin() + static_cast<std::ptrdiff_t>(first);
        cellsRight = cellsRight &&
                     std::equal(targetRow, targetRow + pictureColumns,
                                model.cells.begin() + static_cast<std::ptrdiff_t>(first), Same);
    }
    const int cursorColumn = display.cursorColumn;
    const int cursorRow = display.cursorRow;
    const bool cursorInside = cursorColumn < pictureColumns && cursorRow < pictureRows;
    const bool cursorVisible = cursorInside && pc::CursorVisible();
    const bool cursorPlaced =
        !cursorInside ||
        (model.cursorKnown && model.cursorColumn == cursorColumn && model.cursorRow == cursorRow);
    const bool visibilityRight =
        !options.cursorVisibility ||
        (model.cursorVisibilityKnown && model.cursorVisible == cursorVisible);

    if (cellsRight && cursorPlaced && visibilityRight) {
        if (bell) {
            out += '\a';
        }
        return;
    }

    const Pen pen{model.penKnown, model.pen};
    const Cursor cursor{model.cursorKnown, model.cursorColumn, model.cursorRow};
    auto paint = [&](Painter& painter, const RowMarks& marks) {
        painter.PaintCells(marks);
        if (cursorInside) {
            painter.PlaceCursor(cursorColumn, cursorRow);
        }
    };
    const WindowSize terminal{columns, rows};
    // The diff brings the model's cells to the target, whichever way is chosen.
    std::optional<Painter> diff;
    if (known) {
        diff.emplace(target, model.cells, pictureColumns, terminal, options, pen, cursor);
        paint(*diff, changed);
    }
    // A repaint writes every glyph of the picture at least once after clearing: a diff no
    // longer than that cannot lose to it, and the repaint is not tried.
    std::size_t repaintAtLeast = repaintOverhead;
    for (const int glyphs : model.rowGlyphs) {
        repaintAtLeast += static_cast<std::size_t>(glyphs);
    }
    // A repaint clears to the blank most of the picture has, or, where the terminal around
    // the picture would need erasing back from that, to default blanks if that is shorter.
    std::optional<Painter> repaint;
    std::optional<Painter> plainRepaint;
    Painter* shorterRepaint = nullptr;
    if (!diff || diff->Output().size() > repaintAtLeast) {
        RowMarks every{};
        std::fill_n(every.begin(), pictureRows, true);
        const std::uint8_t blank = CommonBlankAttribute(target, options);
        model.spare.resize(cellCount);
        repaint.emplace(target, model.spare, pictureColumns, terminal, options, pen, cursor);
        repaint->ClearScreen(blank);
        paint(*repaint, every);
        shorterRepaint = &*repaint;
        const bool surrounded = pictureColumns < columns || pictureRows < rows;
        if (blank != normalAttribute && surrounded) {
            plainRepaint.emplace(target, model.spare, pictureColumns, terminal, options, pen,
                                 cursor);
            plainRepaint->ClearScreen(normalAttribute);
            paint(*plainRepaint, every);
            if (plainRepaint->Output().size() < repaint->Output().size()) {
                shorterRepaint = &*plainRepaint;
            }
        }
    }
    Painter& chosen = !diff || (shorterRepaint != nullptr &&
                                shorterRepaint->Output().size() < diff->Output().size())
                          ? *shorterRepaint
                          : *diff;

    std::string& body = chosen.Output();
    if (!visibilityRight) {
        body += cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    }
    if (!body.empty()) {
        out += beginSynchronized;
        out += body;
        out += endSynchronized;
    }
    if (bell) {
        out += '\a';
    }

    if (!known) {
        model.cells = target;
    }
    model.pictureColumns = pictureColumns;
    model.cellsKnown = true;
    model.penKnown = chosen.PenState().known;
    model.pen = chosen.PenState().attribute;
    model.cursorKnown = chosen.CursorState().known;
    model.cursorColumn = chosen.CursorState().column;
    model.cursorRow = chosen.CursorState().row;
    model.cursorVisibilityKnown = true;
    model.cursorVisible = cursorVisible;
}

}  // namespace terminal
