/*
 * Sends a line's text through the markup writer but its break through the plain one, before
 * resetting.
 */
#include "guide/guide_lines.h"

#include "console/markup.h"
#include "console/screen.h"

namespace guide {

void WriteGuideLine(const char* text) {
    console::WriteMarkup(text);
    console::WritePlain("\r\n");
    console::ResetColours();
}

void WriteBlankLine() {
    console::WritePlain("\r\n");
    console::ResetColours();
}

}  // namespace guide
