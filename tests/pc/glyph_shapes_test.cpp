#include "pc/glyph_shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The geometry drawn at the character generator's own size, 9 by 16 dots with one-dot lines,
// so that joins can be checked dot by dot.
constexpr int width = 9;
constexpr int height = 16;

struct Dots {
    std::array<std::array<bool, width>, height> ink{};
};

Dots Rasterise(std::uint8_t character) {
    Dots dots;
    const pc::BoxRects box = pc::BoxGeometry(pc::glyphShapes[character].arms, width, height, 1, 1);
    for (std::size_t i = 0; i < box.count; ++i) {
        const pc::Rect& r = box.rects[i];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                if (cx >= r.x0 && cx < r.x1 && cy >= r.y0 && cy < r.y1) {
                    dots.ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
                }
            }
        }
    }
    return dots;
}

// How many separate lines cross one edge of the cell.
int RunsOnEdge(const Dots& dots, char edge) {
    std::vector<bool> line;
    if (edge == 'u' || edge == 'd') {
        for (int x = 0; x < width; ++x) {
            line.push_back(dots.ink[edge == 'u' ? 0 : height - 1][static_cast<std::size_t>(x)]);
        }
    } else {
        for (int y = 0; y < height; ++y) {
            line.push_back(dots.ink[static_cast<std::size_t>(y)][edge == 'l' ? 0 : width - 1]);
        }
    }
    int runs = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        runs += line[i] && (i == 0 || !line[i - 1]) ? 1 : 0;
    }
    return runs;
}

int StrokeLines(pc::Stroke stroke) {
    return stroke == pc::Stroke::none ? 0 : stroke == pc::Stroke::single ? 1 : 2;
}

// Separate pieces of ink, four-connected.
int Pieces(Dots dots) {
    int pieces = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!dots.ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
                continue;
            }
            ++pieces;
            std::vector<std::pair<int, int>> stack{{x, y}};
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                if (px < 0 || py < 0 || px >= width || py >= height) {
                    continue;
                }
                bool& dot = dots.ink[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)];
                if (!dot) {
                    continue;
                }
                dot = false;
                stack.insert(stack.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
            }
        }
    }
    return pieces;
}

TEST(GlyphShapes, EveryLineCharacterReachesEachEdgeWithItsStrokes) {
    for (int c = 0xB3; c <= 0xDA; ++c) {
        const pc::BoxArms arms = pc::glyphShapes[static_cast<std::size_t>(c)].arms;
        const Dots dots = Rasterise(static_cast<std::uint8_t>(c));
        SCOPED_TRACE(c);
        EXPECT_EQ(RunsOnEdge(dots, 'u'), StrokeLines(arms.up));
        EXPECT_EQ(RunsOnEdge(dots, 'd'), StrokeLines(arms.down));
        EXPECT_EQ(RunsOnEdge(dots, 'l'), StrokeLines(arms.left));
        EXPECT_EQ(RunsOnEdge(dots, 'r'), StrokeLines(arms.right));
    }
}

TEST(GlyphShapes, StrokesJoinIntoThePiecesTheCharacterShows) {
    struct Case {
        std::uint8_t character;
        int pieces;
    };
    const Case cases[] = {
        {0xC4, 1},  // ─
        {0xC5, 1},  // ┼
        {0xCD, 2},  // ═
        {0xC9, 2},  // ╔ an outer and an inner corner
        {0xBC, 2},  // ╝
        {0xCB, 3},  // ╦ one straight line over two inner corners
        {0xCE, 4},  // ╬ four inner corners
        {0xB9, 3},  // ╣
        {0xD7, 1},  // ╫ the single line crosses both
        {0xD8, 1},  // ╪
        {0xB6, 2},  // ╢ the single line meets the near line only
        {0xB7, 1},  // ╖ the single line turns into the far line
        {0xB8, 1},  // ╕
        {0xD1, 2},  // ╤ the single line hangs from the lower line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(Rasterise(c.character)), c.pieces) << std::hex << int{c.character};
    }
}

TEST(GlyphShapes, BlocksAndShadesAreGeometryAndLettersAreLeftToTheFont) {
    EXPECT_EQ(pc::glyphShapes[0xDB].kind, pc::GlyphKind::block);
    EXPECT_EQ(pc::glyphShapes[0xDC].top, 4);
    EXPECT_EQ(pc::glyphShapes[0xDF].bottom, 4);
    EXPECT_EQ(pc::glyphShapes[0xB0].kind, pc::GlyphKind::shade);
    EXPECT_EQ(pc::glyphShapes['A'].kind, pc::GlyphKind::font);
    EXPECT_EQ(pc::glyphShapes[0xFE].kind, pc::GlyphKind::font);
}

}  // namespace
