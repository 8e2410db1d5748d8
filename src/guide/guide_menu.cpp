#include "guide/guide_menu.h"

#include <array>
#include <cstddef>

#include "guide/topic_pages.h"
#include "menu/menu_run.h"
#include "menu/menu_table.h"

namespace guide {

namespace {

constexpr std::size_t textCapacity = 122;
constexpr std::uint16_t menuColumn = 28;
constexpr std::uint16_t menuRow = 2;

// The title row, the thirteen topics and Quit. "&" marks each hot-key letter.
constexpr std::array<const char*, 15> entryTexts = {
    " <YELLOW>    LHA V2.13 COMMAND LINE GUIDE",
    " &Introduction to LHA.  ",
    " &General Format (Syntax)  ",
    " The &Commands  ",
    " &Option Switches  ",
    " To compress one &file  ",
    " &Adding files to archive  ",
    " &Deleting files from an archive ",
    " &Extracting a file from an archive ",
    " &Listing or Viewing a file from an archive",
    " &Move a file(s) to an archive",
    " Display or &Print a text file in an archive",
    " &Test the integrity of an archive  ",
    " &Self-Extracting files SFX ",
    " &Quit  ",
};

// The menu table points at these, never at the constants, and they live for the whole run.
std::array<std::array<char, textCapacity + 1>, entryTexts.size()> menuTexts;

void CopyText(const char* from, std::array<char, textCapacity + 1>& to) {
    std::size_t i = 0;
    for (; i < textCapacity && from[i] != '\0'; ++i) {
        to[i] = from[i];
    }
    to[i] = '\0';
}

}  // namespace

TopicNumber RunGuideMenu() {
    // Item colours, hot-key colours, bar colours, frame colours, then: a hot key chooses at
    // once, "&" marks it, double-line frame, with a shadow.
    menu::MenuSetStyle(15, 5, 14, 5, 14, 0, 7, 5, 1, 0, 2, 1);
    for (std::size_t i = 0; i < entryTexts.size(); ++i) {
        CopyText(entryTexts[i], menuTexts[i]);
    }
    menu::MenuReset();
    for (auto& text : menuTexts) {
        menu::MenuAddItem(0, 0, 3, 2, 1, text.data());
    }
    return menu::MenuRun(static_cast<std::uint16_t>(menuTexts.size()), menu::menuTable, menuColumn,
                         menuRow);
}

const char* TopicMenuText(TopicNumber topic) {
    return topic >= 1 && topic <= topicCount ? entryTexts[topic] : "";
}

}  // namespace guide
