/*
 * Serves memory requests from a fixed arena, sends text to the display's teletype and ends the
 * process through the host. Blocks are handed out one after another, and only ResetMemory takes
 * them back, all at once.
 */
#include "pc/dos.h"

#include <array>
#include <cstdlib>

#include "pc/control_bytes.h"
#include "pc/display.h"
#include "pc/host.h"

namespace pc {

namespace {

constexpr int tabStop = 8;

struct Memory {
    std::uint16_t used = 0;  // paragraphs handed out
    std::uint16_t limit = conventionalParagraphs;
};

Memory memory;
alignas(paragraphBytes) std::array<std::byte, conventionalParagraphs * paragraphBytes> arena;

}  // namespace

void ResetMemory(std::uint16_t freeParagraphs) {
    memory = Memory{};
    memory.limit =
        freeParagraphs < conventionalParagraphs ? freeParagraphs : conventionalParagraphs;
}

void* DosAllocate(std::uint16_t paragraphs) {
    // The difference cannot go negative, because used never passes limit.
    if (paragraphs == 0 || paragraphs > memory.limit - memory.used) {
        return nullptr;
    }
    void* block = &arena[std::size_t{memory.used} * paragraphBytes];
    memory.used = static_cast<std::uint16_t>(memory.used + paragraphs);
    return block;
}

std::uint16_t DosFreeParagraphs() {
    return static_cast<std::uint16_t>(memory.limit - memory.used);
}

void DosWriteChar(std::uint8_t character) {
    if (character != control::tab) {
        VideoTeletype(character);
        return;
    }
    // Writes at least one space: column 5 takes three, column 8 takes eight.
    do {
        VideoTeletype(' ');
    } while (display.cursorColumn % tabStop != 0);
}

void DosWriteText(const char* text) {
    for (; *text != '\0'; ++text) {
        // A TAB here is drawn as a character, unlike in DosWriteChar.
        VideoTeletype(static_cast<std::uint8_t>(*text));
    }
}

void DosTerminate(std::uint8_t exitCode) {
    CurrentHost().endProcess(exitCode);
    // Ends the process even if the host's call returns.
    std::exit(exitCode);
}

}  // namespace pc
