#include <emscripten.h>

#include <array>
#include <cstddef>

#include "pc/code_page_437.h"
#include "pc/glyph_shapes.h"
#include "pc/vga_palette.h"

// How the page draws each of the display's characters, asked once for all 256 (and again when
// the cells change size): its Unicode character for the font, the palette's colours, and the
// rectangles of the characters drawn as geometry.
namespace web {

namespace {

// Room for the most rectangles a character takes: a shade's dots, up to eight in each of its
// sixteen rows.
std::array<float, 8 * 16 * 4> glyphRects{};

}  // namespace

}  // namespace web

extern "C" {

// The Unicode character of a byte, and the colours of the palette as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int LhaCodePoint(int character) {
    return static_cast<int>(pc::codePage437[static_cast<std::size_t>(character & 0xFF)]);
}

EMSCRIPTEN_KEEPALIVE int LhaPaletteColour(int index) {
    const pc::Rgb rgb = pc::vgaPalette[static_cast<std::size_t>(index & 0x0F)];
    return rgb.red << 16 | rgb.green << 8 | rgb.blue;
}

// The rectangles that draw a line, block or shade character in a cell of the given size in
// device pixels, four floats each, left in LhaGlyphRectsBuffer; the count, or 0 for a
// character the font draws.
EMSCRIPTEN_KEEPALIVE const float* LhaGlyphRectsBuffer() {
    return web::glyphRects.data();
}

EMSCRIPTEN_KEEPALIVE int LhaGlyphRects(int character, float width, float height) {
    float* out = web::glyphRects.data();
    const pc::GlyphShape& shape = pc::glyphShapes[static_cast<std::size_t>(character & 0xFF)];
    // The character generator's cell is 9 dots by 16; a line is one dot thick, and the two
    // lines of a double stroke lie one dot either side of the centre.
    const float dotWidth = width / 9;
    const float dotHeight = height / 16;
    int count = 0;
    auto add = [&](float x0, float y0, float x1, float y1) {
        out[count * 4 + 0] = x0;
        out[count * 4 + 1] = y0;
        out[count * 4 + 2] = x1;
        out[count * 4 + 3] = y1;
        ++count;
    };
    switch (shape.kind) {
        case pc::GlyphKind::font:
            break;
        case pc::GlyphKind::block: {
            const pc::Rect r = pc::BlockGeometry(shape, width, height);
            add(r.x0, r.y0, r.x1, r.y1);
            break;
        }
        case pc::GlyphKind::box: {
            const float dot = dotHeight < dotWidth ? dotHeight : dotWidth;
            const pc::BoxRects rects = pc::BoxGeometry(shape.arms, width, height, dot, dot);
            for (std::size_t i = 0; i < rects.count; ++i) {
                const pc::Rect& r = rects.rects[i];
                add(r.x0, r.y0, r.x1, r.y1);
            }
            break;
        }
        case pc::GlyphKind::shade:
            // Eight dots a row; the ninth column stays background, as on the adapter.
            for (int row = 0; row < 16; ++row) {
                const unsigned dots = shape.dots[static_cast<std::size_t>(row % 2)];
                for (int dot = 0; dot < 8; ++dot) {
                    if ((dots & (0x80U >> static_cast<unsigned>(dot))) != 0) {
                        add(static_cast<float>(dot) * dotWidth, static_cast<float>(row) * dotHeight,
                            static_cast<float>(dot + 1) * dotWidth,
                            static_cast<float>(row + 1) * dotHeight);
                    }
                }
            }
            break;
    }
    return count;
}

}  // extern "C"
