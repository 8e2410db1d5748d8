#include "terminal/renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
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

// ---- The frame ----

// Room the renderer works in, kept from frame to frame so that a frame allocates little: the
// picture in the mode's cells (a row the display did not change is kept from an earlier
// frame), the glyphs (cells not blank) of each of its rows, and the cells a repaint is tried
// on. One terminal is drawn at a time, so there is one workspace; it is emptied whenever the
// model is invalidated, and the next frame builds every row afresh.
struct Workspace {
    std::vector<pc::Cell> target;
    std::vector<int> rowGlyphs;
    std::vector<pc::Cell> spare;
};

Workspace workspace;

// What the terminal is to show: the display clipped to the terminal (the target, in the
// workspace), and the cursor; and what of that the terminal shows already.
struct Picture {
    int columns = 0;
    int rows = 0;
    RowMarks rebuilt{};  // rows of the target built afresh: only these may differ
    bool cursorInside = false;
    int cursorColumn = 0;
    int cursorRow = 0;
    bool cursorVisible = false;
    bool cellsRight = false;  // the terminal shows the whole target
    bool cursorPlaced = false;
    bool visibilityRight = false;
};

// Builds the target rows the display changed (all of them when the model knows no cells).
// Only the picture is kept and compared; the terminal around it is painted when the screen
// is repainted, so a frame costs about the same in any window.
Picture TakePicture(const pc::Display& display, const pc::DisplayChanges& changes,
                    TerminalModel& model, const RenderOptions& options) {
    Picture picture;
    picture.columns = std::min<int>(model.columns, display.columns);
    picture.rows = std::min<int>(model.rows, display.rows);
    const auto cellCount =
        static_cast<std::size_t>(picture.columns) * static_cast<std::size_t>(picture.rows);
    if (model.cellsKnown &&
        (model.cells.size() != cellCount || model.pictureColumns != picture.columns)) {
        Invalidate(model);
    }
    const bool known = model.cellsKnown;
    std::vector<pc::Cell>& target = workspace.target;
    target.resize(cellCount);
    workspace.rowGlyphs.resize(static_cast<std::size_t>(picture.rows));
    picture.cellsRight = known;
    for (int row = 0; row < picture.rows; ++row) {
        if (known && !changes.rows[static_cast<std::size_t>(row)]) {
            continue;
        }
        const std::size_t first =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.columns);
        const auto source =
            display.cells.begin() + static_cast<std::ptrdiff_t>(row) * pc::maxColumns;
        int glyphs = 0;
        for (int column = 0; column < picture.columns; ++column) {
            const pc::Cell cell = InMode(Normalized(source[column]), options.colours);
            target[first + static_cast<std::size_t>(column)] = cell;
            glyphs += cell.character != ' ' ? 1 : 0;
        }
        workspace.rowGlyphs[static_cast<std::size_t>(row)] = glyphs;
        picture.rebuilt[static_cast<std::size_t>(row)] = true;
        const auto targetRow = target.begin() + static_cast<std::ptrdiff_t>(first);
        picture.cellsRight =
            picture.cellsRight &&
            std::equal(targetRow, targetRow + picture.columns,
                       model.cells.begin() + static_cast<std::ptrdiff_t>(first), Same);
    }
    picture.cursorColumn = display.cursorColumn;
    picture.cursorRow = display.cursorRow;
    picture.cursorInside =
        picture.cursorColumn < picture.columns && picture.cursorRow < picture.rows;
    picture.cursorVisible = picture.cursorInside && pc::CursorVisible();
    picture.cursorPlaced = !picture.cursorInside ||
                           (model.cursor.known && model.cursor.column == picture.cursorColumn &&
                            model.cursor.row == picture.cursorRow);
    picture.visibilityRight =
        !options.cursorVisibility ||
        (model.cursorVisibilityKnown && model.cursorVisible == picture.cursorVisible);
    return picture;
}

// The ways of bringing the terminal to the picture that were tried.
struct Candidates {
    std::optional<Painter> diff;     // the changed rows, onto the model's cells
    std::optional<Painter> repaint;  // clearing the screen and writing everything
    std::optional<Painter> plainRepaint;
};

// Paints the picture by the diff and, where the diff may be longer, by repainting, and
// returns the shortest of them.
Painter& ChooseCheapestFrame(const Picture& picture, TerminalModel& model,
                             const RenderOptions& options, Candidates& candidates) {
    auto paint = [&](Painter& painter, const RowMarks& marks) {
        painter.PaintCells(marks);
        if (picture.cursorInside) {
            painter.PlaceCursor(picture.cursorColumn, picture.cursorRow);
        }
    };
    const std::vector<pc::Cell>& target = workspace.target;
    const WindowSize terminal{model.columns, model.rows};
    if (model.cellsKnown) {
        Painter& diff = candidates.diff.emplace(target, model.cells, picture.columns, terminal,
                                                options, model.pen, model.cursor);
        paint(diff, picture.rebuilt);
    }
    // A repaint writes every glyph of the picture at least once after clearing: a diff no
    // longer than that cannot lose to it, and the repaint is not tried.
    std::size_t repaintAtLeast = repaintOverhead;
    for (const int glyphs : workspace.rowGlyphs) {
        repaintAtLeast += static_cast<std::size_t>(glyphs);
    }
    if (candidates.diff && candidates.diff->Output().size() <= repaintAtLeast) {
        return *candidates.diff;
    }
    // A repaint clears to the blank most of the picture has, or, where the terminal around
    // the picture would need erasing back from that, to default blanks if that is shorter.
    RowMarks every{};
    std::fill_n(every.begin(), picture.rows, true);
    const std::uint8_t blank = CommonBlankAttribute(target, options);
    workspace.spare.resize(target.size());
    Painter& repaint = candidates.repaint.emplace(target, workspace.spare, picture.columns,
                                                  terminal, options, model.pen, model.cursor);
    repaint.ClearScreen(blank);
    paint(repaint, every);
    Painter* shorterRepaint = &repaint;
    const bool surrounded = picture.columns < model.columns || picture.rows < model.rows;
    if (blank != normalAttribute && surrounded) {
        Painter& plain = candidates.plainRepaint.emplace(
            target, workspace.spare, picture.columns, terminal, options, model.pen, model.cursor);
        plain.ClearScreen(normalAttribute);
        paint(plain, every);
        if (plain.Output().size() < repaint.Output().size()) {
            shorterRepaint = &plain;
        }
    }
    if (candidates.diff && shorterRepaint->Output().size() >= candidates.diff->Output().size()) {
        return *candidates.diff;
    }
    return *shorterRepaint;
}

// What the terminal shows once the chosen frame is written: the target (painted onto the
// model's cells by the diff, onto the spare cells by a repaint), and the chosen frame's pen
// and cursor.
void RecordShown(TerminalModel& model, const Picture& picture, const Painter& chosen,
                 bool repainted) {
    if (repainted) {
        std::swap(model.cells, workspace.spare);
    }
    model.pictureColumns = picture.columns;
    model.cellsKnown = true;
    model.pen = chosen.PenState();
    model.cursor = chosen.CursorState();
    model.cursorVisibilityKnown = true;
    model.cursorVisible = picture.cursorVisible;
}

}  // namespace

void Invalidate(TerminalModel& model) {
    model.cellsKnown = false;
    model.pen = {};
    model.cursor = {};
    model.cursorVisibilityKnown = false;
    workspace.target.clear();
    workspace.rowGlyphs.clear();
    workspace.spare.clear();
}

void ResizeModel(TerminalModel& model, int columns, int rows) {
    model.columns = columns;
    model.rows = rows;
    Invalidate(model);
}

void RenderFrame(const pc::Display& display, const pc::DisplayChanges& changes,
                 TerminalModel& model, const RenderOptions& options, std::string& out) {
    if (model.columns <= 0 || model.rows <= 0) {
        if (changes.bell) {
            out += '\a';
        }
        return;
    }
    const Picture picture = TakePicture(display, changes, model, options);
    if (!(picture.cellsRight && picture.cursorPlaced && picture.visibilityRight)) {
        Candidates candidates;
        Painter& chosen = ChooseCheapestFrame(picture, model, options, candidates);
        std::string& body = chosen.Output();
        if (!picture.visibilityRight) {
            body += picture.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
        }
        if (!body.empty()) {
            out += beginSynchronized;
            out += body;
            out += endSynchronized;
        }
        const bool repainted = !candidates.diff || &chosen != &*candidates.diff;
        RecordShown(model, picture, chosen, repainted);
    }
    if (changes.bell) {
        out += '\a';
    }
}

}  // namespace terminal
