#pragma once

// The golden screens (tests/guide/golden) as a terminal shows them, for the tests of the real
// program: a pane holds the rows without their trailing blanks.

#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "guide/snapshot_format.h"

namespace e2e {

// A golden screen: its rows of text (trailing blanks cut, as a pane shows them) and its cells.
struct Golden {
    std::vector<std::string> text;
    ParsedSnapshot cells;
};

// The golden screen name (title_screen, topic_6) from the directory that holds them.
Golden ReadGolden(const std::string& directory, const std::string& name);

// Whether the screen shows the rows of text from firstRow on.
bool ShowsText(const Screen& screen, const std::vector<std::string>& text, int firstRow = 1);

}  // namespace e2e
