#include "print/ansi_writer.h"

#include "pc/code_page_437.h"
#include "sgr/sgr.h"

namespace print {

void AppendAnsi(const Screen& screen, std::string& out) {
    for (int row = 0; row < screen.rows; ++row) {
        sgr::Pen pen;  // not known: the row's first cell sets its colours from a reset
        for (int column = 0; column < screen.columns; ++column) {
            const pc::Cell& cell = screen.At(column, row);
            sgr::AppendSgr(out, pen, cell.attribute, sgr::ColourMode::ansi16);
            out += pc::codePage437Utf8[cell.character].View();
        }
        out += "\x1b[0m\n";
    }
}

}  // namespace print
