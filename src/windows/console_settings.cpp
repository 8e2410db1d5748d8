/*
 * Copies a console's modes, cursor, text colours and code pages into a ConsoleSettings and puts
 * them back from one, so the read belongs before the first change and the write after the last.
 */
#include "windows/console_settings.h"

namespace windows {

bool ReadConsoleSettings(HANDLE input, HANDLE output, ConsoleSettings& settings) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // The first call that fails ends the chain. Fields read before it are already overwritten, so
    // settings is complete only after true.
    if (!GetConsoleMode(input, &settings.inputMode) ||
        !GetConsoleMode(output, &settings.outputMode) ||
        !GetConsoleCursorInfo(output, &settings.cursor) ||
        !GetConsoleScreenBufferInfo(output, &info)) {
        return false;
    }
    settings.attributes = info.wAttributes;
    settings.inputCodePage = GetConsoleCP();
    settings.outputCodePage = GetConsoleOutputCP();
    return true;
}

void WriteConsoleSettings(HANDLE input, HANDLE output, const ConsoleSettings& settings) {
    // No result is looked at: a call that fails does not keep the later ones from running.
    SetConsoleMode(input, settings.inputMode);
    SetConsoleMode(output, settings.outputMode);
    SetConsoleCursorInfo(output, &settings.cursor);
    SetConsoleTextAttribute(output, settings.attributes);
    // The host never changes the code pages; they are set only if something else did.
    if (GetConsoleCP() != settings.inputCodePage) {
        SetConsoleCP(settings.inputCodePage);
    }
    if (GetConsoleOutputCP() != settings.outputCodePage) {
        SetConsoleOutputCP(settings.outputCodePage);
    }
}

}  // namespace windows
