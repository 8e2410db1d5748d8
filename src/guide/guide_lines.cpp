#include "guide/guide_lines.h"

#include "console/markup.h"
#include "console/screen.h"

void WriteGuideLine(const char* text) {
    WriteMarkup(text);
    WritePlain("\r\n");
    ResetColours();
}

void WriteBlankLine() {
    WritePlain("\r\n");
    ResetColours();
}
