/*
 * Draws the screens as one SVG in two stages: cells are first sorted into a shared Layers, then
 * AppendSvg writes the layers out. Gathering comes first because the picture's size, the patterns
 * it needs and the path of each colour are complete only after the last screen. The order of
 * writing is the order of painting: backgrounds, shaded cells, block and line shapes, then text.
 * Each screen is shifted down by the summed height of those before it, so all share one coordinate
 * system.
 */
#include "print/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "pc/attribute.h"
#include "pc/code_page_437.h"
#include "pc/glyph_shapes.h"
#include "print/colour_names.h"
#include "print/markup_escape.h"

namespace print {

namespace {

// Lines two pixels thick; the two lines of a double stroke two pixels either side of the
// centre, so that every edge falls on a whole pixel at the cell's own size.
constexpr float lineThickness = 2;
constexpr float doubleLineGap = 2;
constexpr int fontSize = 13;
constexpr int baseline = 12;  // from the top of the cell
constexpr std::string_view fontFamily =
    "'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace";

// to_chars writes the shortest text that reads back as the same float, with a point in any locale:
// 8 gives "8". The 32 bytes are enough for any float, so the error is not looked at.
void AppendNumber(std::string& out, float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    static_cast<void>(error);
    out.append(text, end);
}

void AppendNumber(std::string& out, int value) {
    AppendNumber(out, static_cast<float>(value));
}

// Each part's text, then its number.
void AppendParts(std::string& out,
                 std::initializer_list<std::pair<std::string_view, float>> parts) {
    for (const auto& [text, number] : parts) {
        out += text;
        AppendNumber(out, number);
    }
}

// A clockwise rectangle as a closed subpath; overlapping ones fill as their union.
void AppendRectPath(std::string& path, float x0, float y0, float x1, float y1) {
    AppendParts(path, {{"M", x0}, {" ", y0}, {"H", x1}, {"V", y1}, {"H", x0}});
    path += 'Z';
}

// A rectangle element; fill is a colour or a pattern's url().
void AppendRect(std::string& out, float x, float y, float width, float height,
                std::string_view fill) {
    AppendParts(
        out, {{"<rect x=\"", x}, {"\" y=\"", y}, {"\" width=\"", width}, {"\" height=\"", height}});
    out += "\" fill=\"";
    out += fill;
    out += "\"/>\n";
}

bool DrawnAsGeometry(std::uint8_t character) {
    return pc::glyphShapes[character].kind != pc::GlyphKind::font;
}

// Characters 0 and 0xFF count as spaces: they get no shape, and inside a text run they are written
// as a plain space.
bool Blank(std::uint8_t character) {
    return character == ' ' || character == 0 || character == 0xFF;
}

// Both the cell that refers to a pattern and the pattern's definition take the id from here, so
// the two match: character 176 in colour 7 gives "shade176-7".
std::string ShadeId(std::uint8_t character, int colour) {
    return "shade" + std::to_string(character) + "-" + std::to_string(colour);
}

// Everything a picture is made of, gathered before it is written.
struct Layers {
    std::string backgrounds;
    // Keyed by colour, so that all shapes of one colour end up in a single path element.
    std::map<int, std::string> geometryByColour;  // path data
    // A set, so a shade used in many cells still gets one pattern, and no id is defined twice.
    std::set<std::pair<std::uint8_t, int>> shadesUsed;
    std::string shadeCells;
    std::string text;
};

void AddBackgrounds(const Screen& screen, int top, Layers& layers) {
    for (int row = 0; row < screen.rows; ++row) {
        int column = 0;
        while (column < screen.columns) {
            const int colour = pc::BackgroundOf(screen.At(column, row).attribute);
            const int start = column;
            // Only backgrounds are compared, so a strip runs on through changes of character and
            // foreground: 80 equal cells make one rectangle 640 pixels wide.
            while (column < screen.columns &&
                   pc::BackgroundOf(screen.At(column, row).attribute) == colour) {
                ++column;
            }
            AppendRect(layers.backgrounds, static_cast<float>(start * svgCellWidth),
                       static_cast<float>(top + row * svgCellHeight),
                       static_cast<float>((column - start) * svgCellWidth), svgCellHeight,
                       HexOf(colour).data());
        }
    }
}

// A shade becomes a rectangle filled with a pattern; blocks and box lines become closed subpaths
// in their colour's path. The shapes come relative to the cell, so x and y move them to its place.
void AddGeometry(std::uint8_t character, int colour, float x, float y, Layers& layers) {
    const pc::GlyphShape& shape = pc::glyphShapes[character];
    constexpr float width = svgCellWidth;
    constexpr float height = svgCellHeight;
    if (shape.kind == pc::GlyphKind::shade) {
        layers.shadesUsed.insert({character, colour});
        AppendRect(layers.shadeCells, x, y, width, height,
                   "url(#" + ShadeId(character, colour) + ")");
        return;
    }
    // The lookup creates an empty path for a new colour, so it comes after the shade case, which
    // would otherwise leave a path element with no data.
    std::string& path = layers.geometryByColour[colour];
    if (shape.kind == pc::GlyphKind::block) {
        const pc::Rect r = pc::BlockGeometry(shape, width, height);
        AppendRectPath(path, x + r.x0, y + r.y0, x + r.x1, y + r.y1);
        return;
    }
    const pc::BoxRects box =
        pc::BoxGeometry(shape.arms, width, height, lineThickness, doubleLineGap);
    for (std::size_t i = 0; i < box.count; ++i) {
        const pc::Rect& r = box.rects[i];
        AppendRectPath(path, x + r.x0, y + r.y0, x + r.x1, y + r.y1);
    }
}

// One text element per run of font characters in one colour, each character placed on its
// own cell (renderers differ in how they read a list of positions, so each has its own
// tspan); a blank inside a run stays as a space for copying and needs no place.
void AddTextRun(const Screen& screen, int row, int from, int to, int y, Layers& layers) {
    std::string& out = layers.text;
    out += "<text y=\"";
    AppendNumber(out, y + baseline);
    out += "\" fill=\"";
    // The first cell's colour serves for the whole run, because AddForeground ends a run where the
    // foreground changes.
    out += HexOf(pc::ForegroundOf(screen.At(from, row).attribute)).data();
    out += "\">";
    for (int column = from; column < to; ++column) {
        const std::uint8_t character = screen.At(column, row).character;
        if (Blank(character)) {
            out += ' ';
            continue;
        }
        out += "<tspan x=\"";
        AppendNumber(out, column * svgCellWidth);
        out += "\">";
        AppendEscaped(pc::codePage437Utf8[character].View(), out);
        out += "</tspan>";
    }
    out += "</text>\n";
}

// Walks each row by kind of character: blanks are passed over, shapes are added cell by cell, and
// font characters are gathered into runs for AddTextRun.
void AddForeground(const Screen& screen, int top, Layers& layers) {
    for (int row = 0; row < screen.rows; ++row) {
        const int y = top + row * svgCellHeight;
        int column = 0;
        while (column < screen.columns) {
            const pc::Cell& cell = screen.At(column, row);
            if (Blank(cell.character)) {
                ++column;
                continue;
            }
            if (DrawnAsGeometry(cell.character)) {
                AddGeometry(cell.character, pc::ForegroundOf(cell.attribute),
                            static_cast<float>(column * svgCellWidth), static_cast<float>(y),
                            layers);
                ++column;
                continue;
            }
            // A run: font characters of one colour, blanks inside it kept, none at its end.
            const int colour = pc::ForegroundOf(cell.attribute);
            const int start = column;
            int end = column;
            while (column < screen.columns && !DrawnAsGeometry(screen.At(column, row).character) &&
                   pc::ForegroundOf(screen.At(column, row).attribute) == colour) {
                // end follows the last character that is not blank. For "AB" and two blanks before
                // a line character, the scan stops at column 4 but end stays 2.
                if (!Blank(screen.At(column, row).character)) {
                    end = column + 1;
                }
                ++column;
            }
            AddTextRun(screen, row, start, end, y, layers);
            // Goes back to the end of the run, leaving its trailing blanks to the skip above. A
            // run starts on a character that is not blank, so end is past start and the loop
            // advances.
            column = end;
        }
    }
}

// The tile is 8 by 2 pixels and repeats from the picture's origin, not from each cell. Cells start
// at multiples of 8 and 16, so the dots fall alike in each cell and continue across neighbours.
void AppendShadePattern(std::uint8_t character, int colour, std::string& out) {
    const pc::GlyphShape& shape = pc::glyphShapes[character];
    out += "<pattern id=\"" + ShadeId(character, colour) +
           "\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"2\">";
    std::string path;
    for (int line = 0; line < 2; ++line) {
        const std::uint8_t dots = shape.dots[static_cast<std::size_t>(line)];
        for (int dot = 0; dot < 8; ++dot) {
            // The highest bit is the leftmost dot: a row of 0x88 fills dots 0 and 4.
            if ((dots & (0x80 >> dot)) != 0) {
                AppendRectPath(path, static_cast<float>(dot), static_cast<float>(line),
                               static_cast<float>(dot + 1), static_cast<float>(line + 1));
            }
        }
    }
    out += "<path d=\"" + path + "\" fill=\"" + HexOf(colour).data() + "\"/></pattern>\n";
}

}  // namespace

void AppendSvg(const std::vector<Screen>& screens, std::string_view title, std::string& out) {
    Layers layers;
    int width = 0;
    int height = 0;
    for (const Screen& screen : screens) {
        AddBackgrounds(screen, height, layers);
        AddForeground(screen, height, layers);
        // The widest screen sets the width, while heights add up: two screens of 80 by 25 cells
        // give 640 by 800 pixels.
        width = std::max(width, screen.columns * svgCellWidth);
        height += screen.rows * svgCellHeight;
    }
    // Holds the end of the width attribute and the start of height; its last quote is closed by
    // the text before viewBox.
    const std::string size = std::to_string(width) + "\" height=\"" + std::to_string(height);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size;
    out += "\" viewBox=\"0 0 " + std::to_string(width) + ' ' + std::to_string(height);
    out += "\">\n<title>";
    AppendEscaped(title, out);
    out += "</title>\n";
    if (!layers.shadesUsed.empty()) {
        out += "<defs>\n";
        for (const auto& [character, colour] : layers.shadesUsed) {
            AppendShadePattern(character, colour, out);
        }
        out += "</defs>\n";
    }
    out += "<g shape-rendering=\"crispEdges\">\n" + layers.backgrounds + layers.shadeCells;
    for (const auto& [colour, path] : layers.geometryByColour) {
        out += "<path d=\"" + path + "\" fill=\"" + HexOf(colour).data() + "\"/>\n";
    }
    out += "</g>\n<g font-family=\"";
    out += fontFamily;
    out += "\" font-size=\"";
    AppendNumber(out, fontSize);
    // Preserving space keeps the blanks inside runs, which would otherwise be collapsed.
    out += "\" xml:space=\"preserve\">\n" + layers.text + "</g>\n</svg>\n";
}

}  // namespace print
