#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// How the display's line, block and shade characters are built, so that whatever draws the
// screen as a picture can draw them as geometry: lines that join their neighbours and blocks
// that fill their cells, in any font and at any size. Every other character is left to a font.
namespace pc {

enum class Stroke : std::uint8_t { none, single, doubled };

// The four arms of a line-drawing character, from the centre of the cell to its edges.
struct BoxArms {
    Stroke up = Stroke::none;
    Stroke down = Stroke::none;
    Stroke left = Stroke::none;
    Stroke right = Stroke::none;
};

enum class GlyphKind : std::uint8_t { font, box, block, shade };

struct GlyphShape {
    GlyphKind kind = GlyphKind::font;
    BoxArms arms;  // box
    // block: the filled part of the cell, in eighths of its width and height
    std::uint8_t left = 0, top = 0, right = 0, bottom = 0;
    // shade: the character generator's dot pattern, two rows of eight dots (bit 7 leftmost)
    // repeated down the cell
    std::array<std::uint8_t, 2> dots{};
};

namespace glyph_detail {

constexpr Stroke StrokeOf(char c) {
    return c == 's' ? Stroke::single : c == 'd' ? Stroke::doubled : Stroke::none;
}

// Arms written up, down, left, right: 's' single, 'd' double, '.' none.
constexpr GlyphShape Box(const char* arms) {
    GlyphShape shape;
    shape.kind = GlyphKind::box;
    shape.arms = {StrokeOf(arms[0]), StrokeOf(arms[1]), StrokeOf(arms[2]), StrokeOf(arms[3])};
    return shape;
}

constexpr GlyphShape Block(std::uint8_t left, std::uint8_t top, std::uint8_t right,
                           std::uint8_t bottom) {
    GlyphShape shape;
    shape.kind = GlyphKind::block;
    shape.left = left;
    shape.top = top;
    shape.right = right;
    shape.bottom = bottom;
    return shape;
}

constexpr GlyphShape Shade(std::uint8_t even, std::uint8_t odd) {
    GlyphShape shape;
    shape.kind = GlyphKind::shade;
    shape.dots = {even, odd};
    return shape;
}

}  // namespace glyph_detail

inline constexpr std::array<GlyphShape, 256> glyphShapes = [] {
    using namespace glyph_detail;
    std::array<GlyphShape, 256> table{};
    table[0xB0] = Shade(0x22, 0x88);  // light shade: a quarter of the dots
    table[0xB1] = Shade(0x55, 0xAA);  // medium shade: half
    table[0xB2] = Shade(0xDD, 0x77);  // dark shade: three quarters
    constexpr const char* boxes[] = {
        "ss..", "sss.", "ssd.", "dds.", ".ds.", ".sd.", "ddd.", "dd..",  // B3-BA
        ".dd.", "d.d.", "d.s.", "s.d.", ".ss.", "s..s", "s.ss", ".sss",  // BB-C2
        "ss.s", "..ss", "ssss", "ss.d", "dd.s", "d..d", ".d.d", "d.dd",  // C3-CA
        ".ddd", "dd.d", "..dd", "dddd", "s.dd", "d.ss", ".sdd", ".dss",  // CB-D2
        "d..s", "s..d", ".s.d", ".d.s", "ddss", "ssdd", "s.s.", ".s.s",  // D3-DA
    };
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        table[0xB3 + i] = Box(boxes[i]);
    }
    table[0xDB] = Block(0, 0, 8, 8);  // full block
    table[0xDC] = Block(0, 4, 8, 8);  // lower half
    table[0xDD] = Block(0, 0, 4, 8);  // left half
    table[0xDE] = Block(4, 0, 8, 8);  // right half
    table[0xDF] = Block(0, 0, 8, 4);  // upper half
    return table;
}();

struct Rect {
    float x0, y0, x1, y1;  // x0 < x1, y0 < y1
};

struct BoxRects {
    std::array<Rect, 12> rects{};
    std::size_t count = 0;
};

// The filled rectangles that draw a line character in a cell of the given size, with lines of
// the given thickness; the two lines of a double stroke lie gap either side of the centre.
// Strokes meet as the PC's character generator joins them: single lines overlap at the
// centre, and double lines make an inner and an outer corner.
BoxRects BoxGeometry(BoxArms arms, float width, float height, float thickness, float gap);

// The filled part of a block character in a cell of the given size.
constexpr Rect BlockGeometry(const GlyphShape& block, float width, float height) {
    return {width * block.left / 8, height * block.top / 8, width * block.right / 8,
            height * block.bottom / 8};
}

}  // namespace pc
