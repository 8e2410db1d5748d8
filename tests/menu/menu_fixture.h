#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "console/screen.h"
#include "menu/menu_run.h"
#include "menu/menu_table.h"
#include "pc/control_bytes.h"
#include "pc/headless_host.h"
#include "pc/key_codes.h"
#include "process/keyboard.h"
#include "process/startup.h"
#include "screen_text.h"

namespace menu_test {

using pc::headless::ExtendedKey;
using pc::headless::Input;
using pc::headless::Key;
using pc::headless::MouseAt;
using pc::headless::Step;

inline const Input enter = Key(pc::control::carriageReturn);
inline const Input escape = Key(pc::control::escape);
inline const Input tab = Key(pc::control::tab);
inline const Input shiftTab = ExtendedKey(pc::keyBackTab.plain);
inline const Input up = ExtendedKey(pc::keyUp.plain);
inline const Input down = ExtendedKey(pc::keyDown.plain);
inline const Input left = ExtendedKey(pc::keyLeft.plain);
inline const Input right = ExtendedKey(pc::keyRight.plain);
inline const Input home = ExtendedKey(pc::keyHome.plain);
inline const Input end = ExtendedKey(pc::keyEnd.plain);
inline const Input pageUp = ExtendedKey(pc::keyPageUp.plain);
inline const Input f1 = ExtendedKey(pc::functionKeys[0].plain);

// One key per step, as typed one after another.
inline std::vector<Step> Typed(const std::vector<Input>& keys) {
    std::vector<Step> steps;
    for (const Input& key : keys) {
        steps.push_back({key});
    }
    return steps;
}

struct TestItem {
    TestItem(const char* itemText, process::KeyCode itemHotKey = 0)
        : text(itemText), hotKey(itemHotKey) {}
    const char* text;
    process::KeyCode hotKey;
};

// Three items of widths 5, 9 and 7: laid out at (10, 4) the items fill columns 11 to 19 of
// rows 6 to 8 inside a frame from column 10 to 20 and row 5 to 9.
inline const std::vector<TestItem> threeItems{"&Alpha", "&Bravo Two", "&Charlie"};

struct Menu {
    std::vector<TestItem> items = threeItems;
    const char* title = "Menu";
    std::uint16_t hotKeyChooses = 1;
    std::uint16_t hotKeyMode = 0;
    std::uint16_t shadow = 1;
};

inline constexpr std::uint16_t notReturned = 0xFFFF;

// Describes the menu as the guide does and runs it with its title row at (10, 4).
inline std::uint16_t AddAndRun(const Menu& menu) {
    SetMenuStyle(menu.hotKeyChooses, menu.hotKeyMode, menu.shadow);
    menu::MenuReset();
    menu::MenuAddItem(0, 0, 3, 2, 1, menu.title);
    for (const TestItem& item : menu.items) {
        menu::MenuAddItem(item.hotKey, 0, 3, 2, 1, item.text);
    }
    return menu::MenuRun(menu::menuTable.count, menu::menuTable, 10, 4);
}

// A fresh machine with the steps queued, a screen of bright white on blue, and one run;
// notReturned when the input ran out before the menu returned.
inline std::uint16_t RunMenu(const Menu& menu, const std::vector<Step>& steps,
                             const pc::MachineSetup& setup = {}) {
    pc::headless::Start(setup);
    for (const Step& step : steps) {
        pc::headless::AddStep(step);
    }
    std::uint16_t result = notReturned;
    pc::headless::RunProgram([&] {
        process::StartProcess();
        console::ClearScreen(15, 1);
        result = AddAndRun(menu);
    });
    return result;
}

// The row of 6 to 8 that shows the bar, or 0.
inline int BarRow() {
    for (int row = 6; row <= 8; ++row) {
        if (Colours(row, 11, 11) == "B") {
            return row;
        }
    }
    return 0;
}

}  // namespace menu_test
