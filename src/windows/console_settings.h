#pragma once

#include <windows.h>

// What the host changes in a console, as it was found, so that it can be handed back so.
namespace windows {

struct ConsoleSettings {
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    WORD attributes = 0;  // the colours text written to the console takes
    UINT inputCodePage = 0;
    UINT outputCodePage = 0;
};

// False when either handle is no console.
bool ReadConsoleSettings(HANDLE input, HANDLE output, ConsoleSettings& settings);
void WriteConsoleSettings(HANDLE input, HANDLE output, const ConsoleSettings& settings);

}  // namespace windows
