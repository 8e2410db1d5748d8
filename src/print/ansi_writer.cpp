#include "print/ansi_writer.h"

#include <optional>

#include "pc/code_page_437.h"
#include "terminal/renderer.h"

namespace print {

void AppendAnsi(const Screen& screen, std::string& out) {
    const terminal::RenderOptions options{};
    for (int row = 0; row < screen.rows; ++row) {
        std::optional<std::uint8_t> pen;
        for (int column = 0; column < screen.columns; ++column) {
            const pc::Cell& cell = screen.At(column, row);
            terminal::AppendPenChange(pen, cell.attribute, options, out);
            pen = cell.attribute;
            out += pc::codePage437Utf8[cell.character].View();
        }
        out += "\x1b[0m\n";
    }
}

}  // namespace print
