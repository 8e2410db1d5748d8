/*
 * Checks two functions against each other instead of against fixed strings: the length that one
 * predicts and the bytes that the other appends. The test runs once per colour mode, so a change
 * made to just one of them fails with the pair of attributes where they part.
 */
#include "sgr/sgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "named_cases.h"

namespace {

using sgr::ColourMode;

struct ModeCase {
    const char* name;
    ColourMode mode;
};

using test_support::CaseName;
using test_support::PrintTo;

class SgrInEveryMode : public testing::TestWithParam<ModeCase> {};

// The renderer chooses between ways of moving by what SgrLength says the next cell's colours
// cost: it must be exactly what AppendSgr then writes, from any pen to any attribute.
TEST_P(SgrInEveryMode, LengthIsWhatAppendWritesAndThePenMoves) {
    const ColourMode mode = GetParam().mode;
    std::string out;
    // -1 stands for a pen whose colours are unknown. With the 256 known ones that makes 257 * 256
    // = 65792 pairs in a mode.
    for (int from = -1; from < 256; ++from) {
        const sgr::Pen start =
            from < 0 ? sgr::Pen{} : sgr::Pen{true, static_cast<std::uint8_t>(from)};
        for (int to = 0; to < 256; ++to) {
            const auto attribute = static_cast<std::uint8_t>(to);
            // AppendSgr changes the pen it is given, so it works on a copy and SgrLength is asked
            // about the untouched start.
            sgr::Pen pen = start;
            out.clear();
            sgr::AppendSgr(out, pen, attribute, mode);
            // Stops at the first mismatch, which keeps one mistake from printing thousands of
            // failures.
            ASSERT_EQ(out.size(), sgr::SgrLength(start, attribute, mode))
                << "from " << from << " to " << to << ": " << testing::PrintToString(out);
            ASSERT_TRUE(pen.known && pen.attribute == attribute) << "from " << from << " to " << to;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SgrInEveryMode,
                         testing::Values(ModeCase{"Monochrome", ColourMode::monochrome},
                                         ModeCase{"Ansi8", ColourMode::ansi8},
                                         ModeCase{"Ansi16", ColourMode::ansi16},
                                         ModeCase{"TrueColour", ColourMode::trueColour}),
                         CaseName<ModeCase>);

}  // namespace
