// The interactive half of a menu run: the highlight bar under keyboard and mouse control.
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "console/console_state.h"
#include "console/screen.h"
#include "menu/menu_run.h"
#include "process/initial_values.h"
#include "process/keyboard.h"
#include "process/mouse.h"

namespace menu {

namespace {

enum class RunEnd : std::uint8_t { running, chosen, escaped };

struct SelectorState {
    std::uint16_t highlighted = 0;  // index of the item under the bar
    bool buttonHeld = false;        // the left button was down at the last mouse poll; kept
                                    // from one run to the next
    bool pressSeen = false;         // this run has seen the button down
    std::uint8_t restoreForeground = 7;
    std::uint8_t restoreBackground = 0;
    RunEnd end = RunEnd::running;
};

SelectorState selector;

const process::InitialValues selectorInitialValues{[] { selector = SelectorState{}; }};

using Items = std::span<const MenuItem>;
using ItemIndex = std::optional<std::uint16_t>;

void SetColours(std::uint8_t foreground, std::uint8_t background) {
    console::state.currentForeground = foreground;
    console::state.currentBackground = background;
}

void LocateItem(const MenuItem& item) {
    console::Locate(static_cast<std::uint16_t>(item.column), static_cast<std::uint16_t>(item.row));
}

// Hands each character the text shows to show(character, marked): in hotKeyMode 0 an
// ampersand is dropped and marks the character after it; in mode 1 the first one is marked.
template <typename Show>
void ForEachShown(const char* text, Show show) {
    for (const char* p = text; *p != '\0'; ++p) {
        bool marked = p == text;
        if (menuStyle.hotKeyMode == 0) {
            marked = *p == '&' && p[1] != '\0';
            if (marked) {
                ++p;
            }
        }
        show(static_cast<std::uint8_t>(*p), marked);
    }
}

void DrawItem(Items items, std::uint16_t i) {
    const MenuItem& item = items[i];
    LocateItem(item);
    ForEachShown(item.text, [](std::uint8_t character, bool marked) {
        if (marked) {
            SetColours(menuStyle.hotKeyForeground, menuStyle.hotKeyBackground);
        } else {
            SetColours(menuStyle.itemForeground, menuStyle.itemBackground);
        }
        console::PutChar(character);
    });
    SetColours(menuStyle.frameForeground, menuStyle.frameBackground);
    for (int cell = ItemWidth(item.text); cell < item.width; ++cell) {
        console::PutChar(' ');
    }
}

// Always exactly width cells: a longer text is cut, a shorter one padded.
void DrawBar(Items items, std::uint16_t i) {
    const MenuItem& item = items[i];
    LocateItem(item);
    SetColours(menuStyle.barForeground, menuStyle.barBackground);
    int cells = 0;
    ForEachShown(item.text, [&](std::uint8_t character, bool) {
        if (cells < item.width) {
            console::PutChar(character);
            ++cells;
        }
    });
    for (; cells < item.width; ++cells) {
        console::PutChar(' ');
    }
}

void DrawItems(Items items, std::uint16_t group) {
    for (std::uint16_t i = 0; i < static_cast<std::uint16_t>(items.size()); ++i) {
        if (items[i].group == 0 || items[i].group == group) {
            DrawItem(items, i);
        }
    }
}

void MoveHighlight(Items items, std::uint16_t i) {
    if (i == selector.highlighted) {
        return;
    }
    DrawItems(items, items[i].group);
    DrawBar(items, i);
    selector.highlighted = i;
}

enum class Direction : std::uint8_t { up, down, left, right };

constexpr int crossWeight = 128;  // a step across the direction weighs as much as 128 along it
constexpr int farthestMove = 4095;
constexpr int wrapLow = 0;
constexpr int wrapHigh = 100;

ItemIndex FindNearest(Items items, Direction direction) {
    const MenuItem& from = items[selector.highlighted];
    const bool vertical = direction == Direction::up || direction == Direction::down;
    const bool forward = direction == Direction::down || direction == Direction::right;
    int along = vertical ? from.row : from.column;
    const int across = vertical ? from.column : from.row;
    while (true) {
        ItemIndex best;
        int bestDistance = 0;
        for (std::uint16_t i = 0; i < static_cast<std::uint16_t>(items.size()); ++i) {
            const MenuItem& item = items[i];
            const int itemAlong = vertical ? item.row : item.column;
            const int itemAcross = vertical ? item.column : item.row;
            const bool beyond = forward ? itemAlong > along : itemAlong < along;
            if (item.group != from.group || !beyond) {
                continue;
            }
            const int distance =
                std::abs(itemAlong - along) + crossWeight * std::abs(itemAcross - across);
            if (!best || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best && bestDistance <= farthestMove) {
            return best;
        }
        // Wrap once: search again from beyond the far edge.
        if (along == wrapLow || along == wrapHigh) {
            return std::nullopt;
        }
        along = forward ? wrapLow : wrapHigh;
    }
}

// Letters compare without regard to case, every other key exactly.
process::KeyCode FoldCase(process::KeyCode key) {
    return key >= 'a' && key <= 'z' ? static_cast<process::KeyCode>(key - 'a' + 'A') : key;
}

bool SameKey(process::KeyCode a, process::KeyCode b) {
    return FoldCase(a) == FoldCase(b);
}

// The character that the text marks as its hot key, or 0 for none.
process::KeyCode HotKeyCharacter(const char* text) {
    if (menuStyle.hotKeyMode != 0) {
        return static_cast<std::uint8_t>(text[0]);
    }
    const char* ampersand = std::strchr(text, '&');
    return ampersand == nullptr ? 0 : static_cast<std::uint8_t>(ampersand[1]);
}

// An extended key has a zero low byte, so it can only ever equal an explicit hot key.
bool HotKeyMatches(const MenuItem& item, process::KeyCode key) {
    if (item.hotKey != 0 && SameKey(item.hotKey, key)) {
        return true;
    }
    const process::KeyCode character = HotKeyCharacter(item.text);
    return character != 0 && SameKey(character, key);
}

// Visits the items after the highlighted one, wrapping; the highlighted item itself comes
// last, and only when a hot key chooses (or when it is the only item).
ItemIndex FindHotKey(Items items, process::KeyCode key) {
    const std::size_t n = items.size();
    const std::size_t visits = menuStyle.hotKeyChooses == 1 || n == 1 ? n : n - 1;
    const std::uint16_t group = items[selector.highlighted].group;
    for (std::size_t step = 1; step <= visits; ++step) {
        const auto i = static_cast<std::uint16_t>((selector.highlighted + step) % n);
        if (items[i].group == group && HotKeyMatches(items[i], key)) {
            return i;
        }
    }
    return std::nullopt;
}

// Polls the left button, noting a press seen by this run.
bool LeftButtonDown() {
    const bool down = process::MouseLeftButton();
    selector.pressSeen = selector.pressSeen || down;
    return down;
}

// Pressing on an item moves the bar there, the bar follows the pointer while the button
// stays down, and the release chooses the item under the last cell seen pressed. An item's
// range takes in the cell after it, the frame's right edge. A release whose press only an
// earlier run saw (a key ended that run with the button down) does nothing: the cell last
// seen pressed was in another menu.
void TrackMouse(Items items) {
    selector.buttonHeld = LeftButtonDown();
    if (!selector.pressSeen) {
        return;
    }
    const int column = process::mouseInput.clickColumn;
    const int row = process::mouseInput.clickRow;
    for (std::uint16_t i = 0; i < static_cast<std::uint16_t>(items.size()); ++i) {
        const MenuItem& item = items[i];
        if (item.row == row && item.column <= column && column <= item.column + item.width) {
            MoveHighlight(items, i);
            if (!selector.buttonHeld) {
                selector.end = RunEnd::chosen;
            }
            return;
        }
    }
}

void Choose(Items) {
    selector.end = RunEnd::chosen;
}

void Escape(Items) {
    selector.end = RunEnd::escaped;
}

template <Direction direction>
void MoveNearest(Items items) {
    if (const ItemIndex i = FindNearest(items, direction)) {
        MoveHighlight(items, *i);
    }
}

void MoveNext(Items items) {
    MoveHighlight(items, static_cast<std::uint16_t>((selector.highlighted + 1u) % items.size()));
}

void MovePrevious(Items items) {
    MoveHighlight(items, static_cast<std::uint16_t>((selector.highlighted + items.size() - 1u) %
                                                    items.size()));
}

void MoveFirst(Items items) {
    MoveHighlight(items, 0);
}

void MoveLast(Items items) {
    MoveHighlight(items, static_cast<std::uint16_t>(items.size() - 1u));
}

struct KeyAction {
    process::KeyCode key;
    void (*act)(Items items);
};

// These keys are never taken as hot keys.
constexpr std::array<KeyAction, 10> keyTable{{
    {process::keyEnter, &Choose},
    {process::keyEscape, &Escape},
    {process::keyUp, &MoveNearest<Direction::up>},
    {process::keyDown, &MoveNearest<Direction::down>},
    {process::keyLeft, &MoveNearest<Direction::left>},
    {process::keyRight, &MoveNearest<Direction::right>},
    {process::keyTab, &MoveNext},
    {process::keyShiftTab, &MovePrevious},
    {process::keyHome, &MoveFirst},
    {process::keyEnd, &MoveLast},
}};

void ActOnKey(Items items, process::KeyCode key) {
    for (const KeyAction& action : keyTable) {
        if (action.key == key) {
            action.act(items);
            return;
        }
    }
    if (const ItemIndex i = FindHotKey(items, key)) {
        MoveHighlight(items, *i);
        if (menuStyle.hotKeyChooses == 1) {
            selector.end = RunEnd::chosen;
        }
    }
}

}  // namespace

std::uint16_t MenuSelector(std::uint16_t n, MenuItem* items) {
    const Items list(items, n);
    selector.restoreForeground = console::state.currentForeground;
    selector.restoreBackground = console::state.currentBackground;
    selector.end = RunEnd::running;
    selector.pressSeen = false;
    console::HideCursor();
    DrawItems(list, 0);
    selector.highlighted = 0;
    DrawBar(list, 0);
    if (!process::mouseInput.mouseProbed) {
        process::MouseDetect();
    }
    if (process::mouseInput.mousePresent) {
        process::MouseSoftReset();  // the pointer shows where it was
        process::MouseShow();
    }

    // Keys are served before the mouse; ReadKey only follows KeyAvailable, so nothing blocks.
    while (selector.end == RunEnd::running) {
        if (process::KeyAvailable()) {
            ActOnKey(list, process::ReadKey());
        } else if (process::mouseInput.mousePresent && (selector.buttonHeld || LeftButtonDown())) {
            TrackMouse(list);
        }
    }

    SetColours(selector.restoreForeground, selector.restoreBackground);
    console::ShowCursor();
    if (process::mouseInput.mousePresent) {
        process::MouseReset();
        process::MouseHide();
    }
    menuStyle.shadow = 0;
    return selector.end == RunEnd::escaped ? 0 : list[selector.highlighted].number;
}

}  // namespace menu
