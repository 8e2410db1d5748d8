// Prints the frames the renderer draws of the guide (see guide_frames.h) for a second
// emulator to check: for each frame a line "frame N", N bytes of terminal output, then one
// line of the display's 80x25 attributes, two hexadecimal digits a cell.
//
// Usage: guide_frames_dump ansi16|ansi8

#include <cstdio>
#include <cstring>

#include "pc/display.h"
#include "terminal/guide_frames.h"

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "ansi16") != 0 && std::strcmp(argv[1], "ansi8") != 0)) {
        std::fputs("usage: guide_frames_dump ansi16|ansi8\n", stderr);
        return 2;
    }
    const sgr::ColourMode mode =
        std::strcmp(argv[1], "ansi16") == 0 ? sgr::ColourMode::ansi16 : sgr::ColourMode::ansi8;
    guide_frames::DrawGuide({.colours = mode}, [](std::string_view frame) {
        std::printf("frame %zu\n", frame.size());
        std::fwrite(frame.data(), 1, frame.size(), stdout);
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                std::printf("%02x", pc::CellAt(column, row).attribute);
            }
        }
        std::printf("\n");
    });
    return 0;
}
