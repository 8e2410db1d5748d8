#pragma once

namespace guide {

// The guide's one-line output statements: a text (or nothing), a line break, and the
// colours back to the screen's defaults, so no tag carries over into the next line.
void WriteGuideLine(const char* text);
void WriteBlankLine();

// Writes each line of a table from the cursor down; a null line is a blank one.
template <typename Lines>
void WriteGuideLines(const Lines& lines) {
    for (const char* line : lines) {
        if (line != nullptr) {
            WriteGuideLine(line);
        } else {
            WriteBlankLine();
        }
    }
}

}  // namespace guide
