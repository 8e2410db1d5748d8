/*
 * Each row is built as UTF-8 and trimmed, then written or held back.
 */
#include "print/text_writer.h"

#include <string_view>

#include "pc/code_page_437.h"

namespace print {

void AppendText(const Screen& screen, std::string& out) {
    std::string pendingRows;  // blank rows, written only if something follows them
    for (int row = 0; row < screen.rows; ++row) {
        std::string line;
        for (int column = 0; column < screen.columns; ++column) {
            line += pc::codePage437Utf8[screen.At(column, row).character].View();
        }
        // For a row of spaces the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) {
            pendingRows += '\n';
            continue;
        }
        out += pendingRows;
        pendingRows.clear();
        out += line;
        out += '\n';
    }
}

}  // namespace print
