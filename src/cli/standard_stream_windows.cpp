/*
 * Writes to standard output and standard error through their Win32 handles. WriteAll uses
 * GetConsoleMode to tell a console from a file or pipe: a console gets UTF-16 text from
 * WriteConsoleText, the others get the bytes unchanged from WriteBytes. Both repeat until the text
 * is used up, and Failed turns an error code into words.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "cli/standard_stream.h"

namespace cli {

namespace {

// Console writes go in pieces of at most this many UTF-16 units, which every console takes.
constexpr std::size_t consolePiece = 8192;

HANDLE Handle(StandardStream stream) {
    return GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

StreamWrite Failed(DWORD error) {
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) {
        return {false, "Broken pipe"};  // the reader went away: said as on Linux
    }
    char words[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, words, sizeof words, nullptr);
    std::string failure(words, length);
    // System messages usually end in a full stop and a line break, which would break up the
    // one-line complaint they become part of.
    while (!failure.empty() &&
           (failure.back() == '\n' || failure.back() == '\r' || failure.back() == '.')) {
        failure.pop_back();
    }
    // FormatMessageA returns 0 when it has no words for the code, and the number is shown instead.
    return {false, failure.empty() ? "error " + std::to_string(error) : failure};
}

std::wstring Utf16(std::string_view text) {
    // MultiByteToWideChar treats a length of 0 as an error.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // Without a buffer the call only returns the units needed; the second call fills a string of
    // that size.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
    return wide;
}

StreamWrite WriteConsoleText(HANDLE console, std::string_view text) {
    // Converted whole before it is cut, since a cut between UTF-8 bytes could split a character.
    const std::wstring converted = Utf16(text);
    std::wstring_view wide = converted;
    while (!wide.empty()) {
        const std::size_t piece = std::min(wide.size(), consolePiece);
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data(), static_cast<DWORD>(piece), &written, nullptr)) {
            return Failed(GetLastError());
        }
        if (written == 0) {
            return Failed(ERROR_WRITE_FAULT);  // a success that wrote nothing sets no error
        }
        // The count is in UTF-16 units, as is the view, and may be less than the piece.
        wide.remove_prefix(written);
    }
    return {true, {}};
}

StreamWrite WriteBytes(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        // WriteFile takes a 32-bit count, so longer text goes in pieces of at most 1 GiB.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, text.data(), piece, &written, nullptr)) {
            return Failed(GetLastError());
        }
        if (written == 0) {
            return Failed(ERROR_WRITE_FAULT);
        }
        text.remove_prefix(written);
    }
    return {true, {}};
}

}  // namespace

StreamWrite WriteAll(StandardStream stream, std::string_view text) {
    const HANDLE handle = Handle(stream);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return {false, "no such stream"};  // none was given to the program
    }
    if (GetConsoleMode(handle, &mode)) {
        return WriteConsoleText(handle, text);
    }
    return WriteBytes(handle, text);
}

bool ShowsAnsiColour(StandardStream stream) {
    DWORD mode = 0;
    // For a file or a pipe the first call fails, and the mode is not looked at.
    return GetConsoleMode(Handle(stream), &mode) &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace cli
