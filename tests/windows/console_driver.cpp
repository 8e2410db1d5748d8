// Drives the Windows build of the guide in the console it shares with it, as a user at that
// console would: starts it, reads its screen buffer back cell by cell, and types keys and
// moves the mouse by writing input records. Each run checks the screens against the golden
// ones and the console's settings after the guide has ended against those before.
//
//     console_driver GUIDE GOLDEN_DIR REPORT
//
// Writes what it found to REPORT and exits with 0 when everything held. Ctrl-C is not among
// the ways out it takes: Wine sends a control event only to the programs of the terminal's
// own process group, never one that a program asks for (GenerateConsoleCtrlEvent) nor one
// for a record written to the console.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "guide/snapshot_format.h"

namespace {

using Clock = std::chrono::steady_clock;

// A wait for the guide fails after this long; slow under Wine on a loaded machine, never
// this slow when it works.
constexpr auto deadline = std::chrono::seconds(60);
constexpr auto pollInterval = std::chrono::milliseconds(20);
constexpr int columns = 80;
constexpr int rows = 25;
// The menu: the rows of its first item and of Quit, and a column inside every item.
constexpr int firstItemRow = 4;
constexpr int quitRow = 17;
constexpr int itemColumn = 40;
// Records the guide ignores, queued after a key: more than it reads from the console at once.
constexpr std::size_t recordsAfterKey = 200;

std::ostringstream report;
bool failed = false;

void Fail(const std::string& what) {
    failed = true;
    report << "FAIL: " << what << "\n";
}

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;

// What the guide must hand back as it found it.
struct Settings {
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    DWORD cursorSize = 0;
    BOOL cursorVisible = FALSE;
    WORD attributes = 0;
    UINT inputCodePage = 0;
    UINT outputCodePage = 0;

    bool operator==(const Settings&) const = default;
};

Settings ReadSettings() {
    Settings settings;
    GetConsoleMode(input, &settings.inputMode);
    GetConsoleMode(output, &settings.outputMode);
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(output, &cursor);
    settings.cursorSize = cursor.dwSize;
    settings.cursorVisible = cursor.bVisible;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    settings.attributes = info.wAttributes;
    settings.inputCodePage = GetConsoleCP();
    settings.outputCodePage = GetConsoleOutputCP();
    return settings;
}

std::string Describe(const Settings& s) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "input mode %lx, output mode %lx, cursor %lu%% %s, colours %02x, code pages "
                  "%u/%u",
                  s.inputMode, s.outputMode, s.cursorSize, s.cursorVisible ? "shown" : "hidden",
                  s.attributes, s.inputCodePage, s.outputCodePage);
    return text;
}

std::string Utf8(wchar_t c) {
    char bytes[8] = {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
    return std::string(bytes, static_cast<std::size_t>(length > 0 ? length : 0));
}

// The window's top-left cells, 80 by 25 unless asked for fewer.
std::vector<CHAR_INFO> ReadCells(int width = columns, int height = rows) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width * height));
    SMALL_RECT region{info.srWindow.Left, info.srWindow.Top,
                      static_cast<SHORT>(info.srWindow.Left + width - 1),
                      static_cast<SHORT>(info.srWindow.Top + height - 1)};
    if (!ReadConsoleOutputW(output, cells.data(),
                            {static_cast<SHORT>(width), static_cast<SHORT>(height)}, {0, 0},
                            &region)) {
        cells.clear();
    }
    return cells;
}

// The screen in the golden files' form.
std::string Snapshot(const std::vector<CHAR_INFO>& cells) {
    if (cells.empty()) {
        return "(the screen buffer cannot be read)";
    }
    auto at = [&](int column, int row) -> const CHAR_INFO& {
        return cells[static_cast<std::size_t>(row * columns + column)];
    };
    return FormatSnapshot(
        columns, rows, [&](int column, int row) { return Utf8(at(column, row).Char.UnicodeChar); },
        [&](int column, int row) { return static_cast<std::uint8_t>(at(column, row).Attributes); });
}

// Cells of any size, as rows of characters.
std::string Characters(const std::vector<CHAR_INFO>& cells, int width) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text += Utf8(cells[i].Char.UnicodeChar);
        if ((i + 1) % static_cast<std::size_t>(width) == 0) {
            text += "\n";
        }
    }
    return text;
}

std::string goldenDirectory;

std::string Golden(const std::string& name) {
    std::ifstream file(goldenDirectory + "/" + name + ".txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads the screen until it satisfies ready; false, with the screen in the report, when it
// never does.
bool WaitForScreen(const std::function<bool(const std::vector<CHAR_INFO>&)>& ready,
                   const std::string& what, int width = columns, int height = rows) {
    const auto until = Clock::now() + deadline;
    std::vector<CHAR_INFO> cells;
    for (;;) {
        cells = ReadCells(width, height);
        if (!cells.empty() && ready(cells)) {
            return true;
        }
        if (Clock::now() > until) {
            Fail("timed out waiting for " + what + "; the screen is:\n" +
                 (width == columns && height == rows ? Snapshot(cells) : Characters(cells, width)));
            return false;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

bool WaitForGolden(const std::string& name) {
    const std::string golden = Golden(name);
    if (golden.empty()) {
        Fail("no golden screen " + name);
        return false;
    }
    return WaitForScreen([&](const auto& cells) { return Snapshot(cells) == golden; },
                         "the golden screen " + name);
}

// The menu row whose item has the highlight bar (a black background), or 0.
int BarRow(const std::vector<CHAR_INFO>& cells) {
    int found = 0;
    for (int row = firstItemRow; row <= quitRow; ++row) {
        const WORD attribute =
            cells[static_cast<std::size_t>((row - 1) * columns + itemColumn - 1)].Attributes;
        if ((attribute & 0xF0) == 0) {
            if (found != 0) {
                return 0;
            }
            found = row;
        }
    }
    return found;
}

bool WaitForBar(int row) {
    return WaitForScreen([&](const auto& cells) { return BarRow(cells) == row; },
                         "the bar on row " + std::to_string(row));
}

struct Key {
    const char* name;
    WORD virtualKey;
    WORD scan;
    wchar_t character;
    DWORD state;
};

constexpr Key up{"Up", VK_UP, 0x48, 0, ENHANCED_KEY};
constexpr Key down{"Down", VK_DOWN, 0x50, 0, ENHANCED_KEY};
constexpr Key home{"Home", VK_HOME, 0x47, 0, ENHANCED_KEY};
constexpr Key end{"End", VK_END, 0x4F, 0, ENHANCED_KEY};
constexpr Key tab{"Tab", VK_TAB, 0x0F, L'\t', 0};
constexpr Key shiftTab{"Shift+Tab", VK_TAB, 0x0F, L'\t', SHIFT_PRESSED};
constexpr Key enter{"Enter", VK_RETURN, 0x1C, L'\r', 0};
constexpr Key escape{"Esc", VK_ESCAPE, 0x01, 0x1B, 0};
constexpr Key letterD{"d", 'D', 0x20, L'd', 0};
constexpr Key letterX{"x", 'X', 0x2D, L'x', 0};

// A key's press and release.
std::vector<INPUT_RECORD> KeyRecords(const Key& key) {
    std::vector<INPUT_RECORD> records(2);
    for (std::size_t i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
        event.bKeyDown = i == 0;
        event.wRepeatCount = 1;
        event.wVirtualKeyCode = key.virtualKey;
        event.wVirtualScanCode = key.scan;
        event.uChar.UnicodeChar = key.character;
        event.dwControlKeyState = key.state;
    }
    return records;
}

void Write(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written);
}

void Type(const Key& key) {
    Write(KeyRecords(key));
}

// The pointer over a 1-based cell of the window; moved while the button is held, a drag.
void Mouse(int column, int row, bool leftDown, bool moved) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    MOUSE_EVENT_RECORD& event = record.Event.MouseEvent;
    event.dwMousePosition = {static_cast<SHORT>(info.srWindow.Left + column - 1),
                             static_cast<SHORT>(info.srWindow.Top + row - 1)};
    event.dwButtonState = leftDown ? FROM_LEFT_1ST_BUTTON_PRESSED : 0;
    event.dwEventFlags = moved ? MOUSE_MOVED : 0;
    DWORD written = 0;
    WriteConsoleInputW(input, &record, 1, &written);
}

struct Guide {
    PROCESS_INFORMATION process{};
    bool running = false;
};

bool Start(const std::string& program, Guide& guide) {
    std::string command = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &guide.process)) {
        Fail("cannot start " + program + " (error " + std::to_string(GetLastError()) + ")");
        return false;
    }
    guide.running = true;
    return true;
}

// Waits for the guide to end; its exit code, or -1 when it does not end.
long Finish(Guide& guide) {
    if (!guide.running) {
        return -1;
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(deadline);
    DWORD code = 0;
    if (WaitForSingleObject(guide.process.hProcess, static_cast<DWORD>(milliseconds.count())) !=
            WAIT_OBJECT_0 ||
        !GetExitCodeProcess(guide.process.hProcess, &code)) {
        TerminateProcess(guide.process.hProcess, 1);
        Fail("the guide did not end");
        code = static_cast<DWORD>(-1);
    }
    CloseHandle(guide.process.hThread);
    CloseHandle(guide.process.hProcess);
    guide.running = false;
    return static_cast<long>(code);
}

void ExpectEnd(Guide& guide, DWORD exitCode, const Settings& before, const std::string& way) {
    const long code = Finish(guide);
    if (code != static_cast<long>(exitCode)) {
        char text[96];
        std::snprintf(text, sizeof text, "after %s the exit code is %lx, not %lx", way.c_str(),
                      static_cast<unsigned long>(code), static_cast<unsigned long>(exitCode));
        Fail(text);
    }
    const Settings after = ReadSettings();
    if (!(after == before)) {
        Fail("after " + way + " the console has " + Describe(after) + "; before, " +
             Describe(before));
    }
}

// Keys on the menu: the bar wraps both ways and follows Tab, Shift+Tab, Home and End; every
// page by Enter on its item (one by its hot key) and back by any key; a press, a drag and a
// release on an item; Esc leaves the title screen as it is.
void KeysPagesMouseAndEsc(const std::string& program, const Settings& before) {
    Guide guide;
    if (!Start(program, guide) || !WaitForGolden("title_screen")) {
        Finish(guide);
        return;
    }
    const std::vector<std::pair<const Key*, int>> moves = {
        {&up, quitRow},  {&down, firstItemRow}, {&tab, firstItemRow + 1}, {&shiftTab, firstItemRow},
        {&end, quitRow}, {&home, firstItemRow},
    };
    for (const auto& [key, row] : moves) {
        Type(*key);
        if (!WaitForBar(row)) {
            report << "  after " << key->name << "\n";
        }
    }
    for (int topic = 1; topic <= 13; ++topic) {
        if (topic == 7) {
            Type(letterD);  // Deleting files from an archive, by its hot key
        } else {
            Type(home);
            for (int i = 1; i < topic; ++i) {
                Type(down);
            }
            Type(enter);
        }
        if (WaitForGolden("topic_" + std::to_string(topic))) {
            Type(letterX);
            WaitForGolden("title_screen");
        }
    }
    Mouse(itemColumn, 5, true, false);
    WaitForBar(5);
    Mouse(itemColumn, 12, true, true);
    WaitForBar(12);
    Mouse(itemColumn, 12, false, false);
    if (WaitForGolden("topic_9")) {  // the item released on
        Type(letterX);
        WaitForGolden("title_screen");
    }
    Type(escape);
    ExpectEnd(guide, 0, before, "Esc");
    const std::string title = Golden("title_screen");
    if (Snapshot(ReadCells()) != title) {
        Fail("Esc did not leave the title screen:\n" + Snapshot(ReadCells()));
    }
}

// Quit clears the screen to light grey on black.
void Quit(const std::string& program, const Settings& before) {
    Guide guide;
    if (!Start(program, guide) || !WaitForGolden("title_screen")) {
        Finish(guide);
        return;
    }
    Type(end);
    Type(enter);
    ExpectEnd(guide, 0, before, "Quit");
    for (const CHAR_INFO& cell : ReadCells()) {
        if (cell.Char.UnicodeChar != L' ' || cell.Attributes != 0x07) {
            Fail("Quit did not clear the screen:\n" + Snapshot(ReadCells()));
            break;
        }
    }
}

// Makes the console's window and buffer columns by rows, as a user resizing the window does,
// and tells the programs that read it. The buffer and the window are set one after the other
// here, and the console reports the buffer's change at once: a program that looked between
// the two would find the window not yet changed. A console resized by its user changes both
// before it reports, so the driver reports the finished change too.
bool ResizeConsole(int newColumns, int newRows) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    const SMALL_RECT window{0, 0, static_cast<SHORT>(newColumns - 1),
                            static_cast<SHORT>(newRows - 1)};
    const COORD size{static_cast<SHORT>(newColumns), static_cast<SHORT>(newRows)};
    // The window must always fit the buffer: a smaller one shrinks first, a larger one last.
    const bool shrinking = newColumns < info.dwSize.X || newRows < info.dwSize.Y;
    const bool done = shrinking ? SetConsoleWindowInfo(output, TRUE, &window) &&
                                      SetConsoleScreenBufferSize(output, size)
                                : SetConsoleScreenBufferSize(output, size) &&
                                      SetConsoleWindowInfo(output, TRUE, &window);
    if (!done) {
        Fail("cannot resize the console (error " + std::to_string(GetLastError()) + ")");
        return false;
    }
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = size;
    DWORD written = 0;
    WriteConsoleInputW(input, &record, 1, &written);
    return true;
}

// The notice in a window of 60 by 20.
const std::vector<std::wstring> notice = {L"lha-guide needs a console window of at least 80x25.",
                                          L"This one is 60x20: please enlarge it.",
                                          L"Press Esc to leave."};

bool ShowsNotice(const std::vector<CHAR_INFO>& cells, int width,
                 const std::vector<std::wstring>& lines) {
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::wstring shown;
        for (int column = 0; column < width; ++column) {
            shown += cells[row * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)]
                         .Char.UnicodeChar;
        }
        if (shown.substr(0, lines[row].size()) != lines[row] ||
            shown.find_first_not_of(L' ', lines[row].size()) != std::wstring::npos) {
            return false;
        }
    }
    return true;
}

// A window smaller than 80 by 25 shows the notice, the guide comes back when it is large
// enough again, and Esc at the notice leaves.
void Resize(const std::string& program, const Settings& before) {
    Guide guide;
    if (!Start(program, guide) || !WaitForGolden("title_screen")) {
        Finish(guide);
        return;
    }
    if (ResizeConsole(60, 20)) {
        WaitForScreen([&](const auto& cells) { return ShowsNotice(cells, 60, notice); },
                      "the notice in 60 by 20", 60, 20);
    }
    if (ResizeConsole(columns, rows)) {
        WaitForGolden("title_screen");
    }
    // Larger than the display: the picture at the top left, the rest blank in the console's
    // own colours.
    if (ResizeConsole(100, 30)) {
        const std::string title = Golden("title_screen");
        WaitForScreen(
            [&](const auto& cells) {
                std::vector<CHAR_INFO> picture;
                bool blankOutside = true;
                for (int row = 0; row < 30; ++row) {
                    for (int column = 0; column < 100; ++column) {
                        const CHAR_INFO& cell = cells[static_cast<std::size_t>(row * 100 + column)];
                        if (row < rows && column < columns) {
                            picture.push_back(cell);
                        } else if (cell.Char.UnicodeChar != L' ' ||
                                   cell.Attributes != before.attributes) {
                            blankOutside = false;
                        }
                    }
                }
                return blankOutside && Snapshot(picture) == title;
            },
            "the title screen in 100 by 30", 100, 30);
    }
    if (ResizeConsole(60, 20)) {
        WaitForScreen([&](const auto& cells) { return ShowsNotice(cells, 60, notice); },
                      "the notice again", 60, 20);
    }
    Type(escape);
    ExpectEnd(guide, 0, before, "Esc at the notice");
    ResizeConsole(columns, rows);
}

// A resize reported just before the guide drops its input, as a page opens to wait for a key,
// still counts. The guide is held while the hot key, focus records it ignores (more than it
// reads at once) and the resize are queued one behind the other: let go, it opens the page on
// the key and drops the rest, the report with it, and must find the window too small anyway.
void ResizeBeforeAPageDropsInput(const std::string& program, const Settings& before) {
    Guide guide;
    if (!Start(program, guide) || !WaitForGolden("title_screen")) {
        Finish(guide);
        return;
    }
    if (SuspendThread(guide.process.hThread) == static_cast<DWORD>(-1)) {
        Fail("cannot hold the guide (error " + std::to_string(GetLastError()) + ")");
        Finish(guide);
        return;
    }
    std::vector<INPUT_RECORD> records = KeyRecords(letterD);
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    focus.Event.FocusEvent.bSetFocus = TRUE;
    records.insert(records.end(), recordsAfterKey, focus);
    Write(records);
    const bool resized = ResizeConsole(60, 20);
    ResumeThread(guide.process.hThread);
    if (!resized ||
        !WaitForScreen([&](const auto& cells) { return ShowsNotice(cells, 60, notice); },
                       "the notice after the page dropped the resize", 60, 20)) {
        TerminateProcess(guide.process.hProcess, 1);
        Finish(guide);
        ResizeConsole(columns, rows);
        return;
    }
    if (ResizeConsole(columns, rows) && WaitForGolden("topic_7")) {
        Type(letterX);
        WaitForGolden("title_screen");
    }
    Type(escape);
    ExpectEnd(guide, 0, before, "Esc after the dropped resize");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: console_driver GUIDE GOLDEN_DIR REPORT\n", stderr);
        return 2;
    }
    const std::string program = argv[1];
    goldenDirectory = argv[2];
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    const Settings before = ReadSettings();
    report << "console before: " << Describe(before) << "\n";

    using Run = void (*)(const std::string&, const Settings&);
    const std::vector<std::pair<const char*, Run>> runs = {
        {"keys, pages, mouse and Esc", &KeysPagesMouseAndEsc},
        {"Quit", &Quit},
        {"resizes", &Resize},
        {"a resize before a page drops input", &ResizeBeforeAPageDropsInput}};
    for (const auto& [name, run] : runs) {
        const auto started = Clock::now();
        run(program, before);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        report << "ran: " << name << " (" << took.count() << " ms)\n";
    }
    report << (failed ? "failed\n" : "passed\n");
    std::ofstream(argv[3], std::ios::binary) << report.str();
    return failed ? 1 : 0;
}
