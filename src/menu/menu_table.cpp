/*
 * Keeps the one menu being built and its look in two globals that the rest of the program reads
 * directly. MenuReset takes the record storage once and from then on only sets the count back to
 * zero. MenuAddItem fills the slot at the count and writes through items without testing it, so
 * MenuReset has to come first. ItemWidth depends on the style, so set hotKeyMode before measuring
 * texts.
 */
#include "menu/menu_table.h"

#include <memory>

#include "pc/dos.h"
#include "process/initial_values.h"
#include "process/startup.h"

namespace menu {

MenuTable menuTable;
MenuStyle menuStyle;

namespace {

// Putting the defaults back also makes items null, so the next MenuReset asks DOS for storage
// again.
const process::InitialValues menuInitialValues{[] {
    menuTable = MenuTable{};
    menuStyle = MenuStyle{};
}};

// Rounds up to whole paragraphs: with a 32-byte MenuItem, 40 records are 1280 bytes, and (1280 +
// 15) / 16 gives 80.
constexpr std::uint16_t tableParagraphs = static_cast<std::uint16_t>(
    (menuCapacity * sizeof(MenuItem) + pc::paragraphBytes - 1) / pc::paragraphBytes);

std::uint8_t LowByte(std::uint16_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void MenuSetStyle(std::uint16_t itemForeground, std::uint16_t itemBackground,
                  std::uint16_t hotKeyForeground, std::uint16_t hotKeyBackground,
                  std::uint16_t barForeground, std::uint16_t barBackground,
                  std::uint16_t frameForeground, std::uint16_t frameBackground,
                  std::uint16_t hotKeyChooses, std::uint16_t hotKeyMode, std::uint16_t frameStyle,
                  std::uint16_t shadow) {
    menuStyle = MenuStyle{
        .itemForeground = LowByte(itemForeground),
        .itemBackground = LowByte(itemBackground),
        .hotKeyForeground = LowByte(hotKeyForeground),
        .hotKeyBackground = LowByte(hotKeyBackground),
        .barForeground = LowByte(barForeground),
        .barBackground = LowByte(barBackground),
        .frameForeground = LowByte(frameForeground),
        .frameBackground = LowByte(frameBackground),
        .hotKeyChooses = LowByte(hotKeyChooses),
        .hotKeyMode = LowByte(hotKeyMode),
        .frameStyle = LowByte(frameStyle),
        .shadow = LowByte(shadow),
    };
}

void MenuReset() {
    if (menuTable.items == nullptr) {
        void* storage = pc::DosAllocate(tableParagraphs);
        if (storage == nullptr) {
            process::OutOfMemoryExit();
        }
        auto* items = static_cast<MenuItem*>(storage);
        // The block is raw memory; this starts the records' lifetimes with their default values.
        std::uninitialized_default_construct_n(items, menuCapacity);
        menuTable.items = items;
    }
    // Old records stay in place; only the count says which ones are valid.
    menuTable.count = 0;
}

void MenuAddItem(std::uint16_t hotKey, std::uint16_t group, std::int16_t width, std::int16_t row,
                 std::int16_t column, const char* text) {
    if (menuTable.count >= menuCapacity) {
        return;
    }
    MenuItem& item = menuTable.items[menuTable.count++];
    // Clears what an earlier menu left in this slot, including fields not set below, such as
    // number.
    item = MenuItem{};
    // Only the pointer is kept, so the text must outlive the record's use.
    item.text = text;
    item.column = column;
    item.row = row;
    item.width = width;
    item.group = group;
    item.hotKey = hotKey;
}

std::int16_t ItemWidth(const char* text) {
    std::int16_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // In mode 0 "&File" gives 4 and "A&&B" gives 3; in mode 1 "&File" gives 5.
        if (menuStyle.hotKeyMode == 0 && *p == '&' && p[1] != '\0') {
            ++p;  // the marked character takes the cell
        }
        ++width;
    }
    return width;
}

}  // namespace menu
