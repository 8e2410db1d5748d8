/*
 * Builds an HTML page by appending to the caller's string: the fixed head and style sheet, the
 * escaped title, then one pre element per screen. Each row is cut into runs of cells with equal
 * attributes, and each run becomes one span carrying its colours inline. Text already in the
 * string stays in front of the page.
 */
#include "print/html_writer.h"

#include "pc/attribute.h"
#include "pc/code_page_437.h"
#include "print/colour_names.h"
#include "print/markup_escape.h"

namespace print {

namespace {

// The adapter blinks at 32 frames of its 70 Hz refresh a cycle: about 0.46 s.
constexpr std::string_view head =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width\">\n"
    "<style>\n"
    "body { margin: 0; padding: 1em; background: #222; }\n"
    "pre.screen { width: max-content; margin: 0 0 1em 0; font-size: 16px; line-height: 1.15;\n"
    "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", Consolas, monospace; }\n"
    "pre.screen span { display: inline-block; height: 1.15em; vertical-align: top; }\n"
    "pre.screen span.blink { animation: blink 0.46s step-end infinite; }\n"
    "@keyframes blink { 50% { color: transparent; } }\n"
    "</style>\n";

void AppendSpanStart(std::uint8_t attribute, std::string& out) {
    out += "<span";
    if (pc::Blinks(attribute)) {
        out += " class=\"blink\"";
    }
    out += " style=\"color:";
    out += HexOf(pc::ForegroundOf(attribute)).data();
    out += ";background:";
    out += HexOf(pc::BackgroundOf(attribute)).data();
    out += "\">";
}

void AppendScreen(const Screen& screen, std::string& out) {
    out += "<pre class=\"screen\">";
    for (int row = 0; row < screen.rows; ++row) {
        int column = 0;
        while (column < screen.columns) {
            const std::uint8_t attribute = screen.At(column, row).attribute;
            AppendSpanStart(attribute, out);
            // The first cell matches its own attribute, so each span takes at least one cell and
            // the outer loop moves on. The whole byte is compared, so a change of blink alone also
            // starts a new span.
            for (; column < screen.columns && screen.At(column, row).attribute == attribute;
                 ++column) {
                AppendEscaped(pc::codePage437Utf8[screen.At(column, row).character].View(), out);
            }
            out += "</span>";
        }
        // Inside pre this newline is what ends the row, so it stands outside the spans.
        out += '\n';
    }
    out += "</pre>\n";
}

}  // namespace

void AppendHtml(const std::vector<Screen>& screens, std::string_view title, std::string& out) {
    out += head;
    out += "<title>";
    AppendEscaped(title, out);
    out += "</title>\n</head>\n<body>\n";
    for (const Screen& screen : screens) {
        AppendScreen(screen, out);
    }
    out += "</body>\n</html>\n";
}

}  // namespace print
