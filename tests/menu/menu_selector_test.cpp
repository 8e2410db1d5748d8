// The selector on items placed by hand, where rows and columns both vary and groups differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "named_cases.h"

namespace {

using namespace menu_test;
using test_support::CaseName;
using test_support::PrintTo;

// An item's number is left out here because the test gives it from the item's place in the list. A
// row that names no group gets group 0.
struct Placed {
    const char* text;
    std::int16_t column;
    std::int16_t row;
    std::uint16_t group = 0;
};

// expected is the one-based place in items of the item that the keys should choose.
struct SelectorCase {
    const char* name;
    std::vector<Placed> items;
    std::vector<Input> keys;
    std::uint16_t expected;
};

class MenuSelectorTest : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(MenuSelectorTest, ChoosesTheExpectedItem) {
    const SelectorCase& c = GetParam();
    std::vector<menu::MenuItem> items;
    for (const Placed& placed : c.items) {
        // The size is read before the push, so the first item is numbered 1 and the second 2,
        // which is what expected refers to.
        items.push_back({.text = placed.text,
                         .column = placed.column,
                         .row = placed.row,
                         .width = 3,
                         .number = static_cast<std::uint16_t>(items.size() + 1),
                         .group = placed.group});
    }
    pc::headless::Start({});
    // The keys are queued before RunProgram, since the selector takes them while the program runs.
    for (const Step& step : Typed(c.keys)) {
        pc::headless::AddStep(step);
    }
    // Keeps this value if the program ends before the selector returns.
    std::uint16_t result = notReturned;
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        // The first argument lets a hot key choose at once, which is why SingleItemHotKey needs no
        // Enter.
        SetMenuStyle(1, 0, 0);
        result = menu::MenuSelector(static_cast<std::uint16_t>(items.size()), items.data());
    });
    EXPECT_EQ(result, c.expected);
}

// Four items in two rows and two columns.
const std::vector<Placed> grid{{"&A", 10, 5}, {"&B", 20, 5}, {"&C", 10, 6}, {"&D", 20, 6}};

// In EqualDistancesGoToTheEarlier both lower items lie one row down and 2 columns across, so each
// weighs 1 + 2 * 128 = 257 and the first listed wins. In HotKeysStayInTheGroup the bar is on group
// 0, so the key for B changes nothing and Enter takes item 1.
std::vector<SelectorCase> SelectorCases() {
    return {
        {"RightStaysOnTheRow", grid, {right, enter}, 2},
        {"DownStaysInTheColumn", grid, {down, enter}, 3},
        {"RightThenDown", grid, {right, down, enter}, 4},
        {"LeftWrapsToTheFarEndOfTheRow", grid, {left, enter}, 2},
        {"UpWrapsToTheBottomOfTheColumn", grid, {up, enter}, 3},
        // Down to the next row 31 columns across weighs 1 + 31 * 128 = 3969 and is taken;
        // 32 columns across weighs 4097, too far, and the wrap finds only the item itself.
        {"FarAcrossWithinReach", {{"&A", 10, 5}, {"&B", 41, 6}}, {down, enter}, 2},
        {"FarAcrossOutOfReach", {{"&A", 10, 5}, {"&B", 42, 6}}, {down, enter}, 1},
        {"EqualDistancesGoToTheEarlier",
         {{"&A", 10, 5}, {"&B", 8, 6}, {"&C", 12, 6}},
         {down, enter},
         2},
        {"ArrowsStayInTheGroup",
         {{"&A", 10, 5}, {"&B", 10, 6, 1}, {"&C", 10, 7}},
         {down, enter},
         3},
        {"TabIgnoresTheGroup", {{"&A", 10, 5}, {"&B", 10, 6, 1}, {"&C", 10, 7}}, {tab, enter}, 2},
        {"HotKeysStayInTheGroup",
         {{"&A", 10, 5}, {"&B", 10, 6, 1}, {"&C", 10, 7}},
         {Key('b'), enter},
         1},
        {"SingleItemHotKey", {{"&A", 10, 5}}, {Key('a')}, 1},
    };
}

INSTANTIATE_TEST_SUITE_P(Placed, MenuSelectorTest, ::testing::ValuesIn(SelectorCases()),
                         CaseName<SelectorCase>);

}  // namespace
