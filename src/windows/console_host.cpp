#include "windows/console_host.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/clock_pacing.h"
#include "pc/control_bytes.h"
#include "pc/display.h"
#include "pc/display_changes.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/size_notice.h"
#include "windows/console_input.h"
#include "windows/console_output.h"
#include "windows/console_settings.h"
#include "windows/local_time.h"

namespace windows {

namespace {

// How Windows ends a console program on Ctrl-C, Ctrl-Break or the closing of its window.
constexpr UINT controlExit = 0xC000013A;  // STATUS_CONTROL_C_EXIT
constexpr DWORD inputMode =
    ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr DWORD recordsPerRead = 64;
// No cell of the display is ever this: a surrogate with no attribute.
constexpr CHAR_INFO unknownCell = {{0xD800}, 0};

struct ConsoleHost {
    pc::ShownProgram program;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    ConsoleSettings found;
    bool holding = false;  // the console is ours: what we changed is still to be put back
    WindowArea area;
    bool tooSmall = false;
    bool repaint = true;  // the whole display to be written again
    pc::LocalClock clock;
    // What the console was last given for each display cell, row by row, maxColumns to a
    // row; a cell no character can be means "not known", as after a repaint is asked for.
    std::vector<CHAR_INFO> shown;
};

ConsoleHost host;
// Held while the console is written to: the control handler, on a thread of its own, hands
// the console back between two writes, never in the middle of one.
SRWLOCK consoleLock = SRWLOCK_INIT;

class LockedConsole {
  public:
    LockedConsole() { AcquireSRWLockExclusive(&consoleLock); }
    ~LockedConsole() { ReleaseSRWLockExclusive(&consoleLock); }
    LockedConsole(const LockedConsole&) = delete;
    LockedConsole& operator=(const LockedConsole&) = delete;
};

WindowArea CurrentArea() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(host.output, &info)) {
        return host.area;
    }
    return VisibleArea(info);
}

COORD At(int column, int row) {
    return {static_cast<SHORT>(host.area.left + column), static_cast<SHORT>(host.area.top + row)};
}

// The window's cells from column on in rows row to row + count - 1, blanked in the colours
// the console had.
void Blank(int row, int count, int column = 0) {
    const auto width = static_cast<DWORD>(std::max(host.area.columns - column, 0));
    for (int r = row; width > 0 && r < row + count; ++r) {
        DWORD written = 0;
        FillConsoleOutputCharacterW(host.output, L' ', width, At(column, r), &written);
        FillConsoleOutputAttribute(host.output, host.found.attributes, width, At(column, r),
                                   &written);
    }
}

void ShowSizeNotice() {
    const CONSOLE_CURSOR_INFO hidden = ConsoleCursor(pc::cursorHiddenBit, 0);
    SetConsoleCursorInfo(host.output, &hidden);
    Blank(0, host.area.rows);
    const std::vector<std::string> lines =
        pc::SizeNoticeLines(host.area.columns, host.area.rows, host.program, "console window");
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::wstring text(lines[row].begin(), lines[row].end());  // ASCII
        DWORD written = 0;
        WriteConsoleOutputCharacterW(host.output, text.data(), static_cast<DWORD>(text.size()),
                                     At(0, static_cast<int>(row)), &written);
    }
}

// Takes in the window's size and place: the display is shown from its top-left cell, or the
// notice while it is too small.
void LearnArea() {
    host.area = CurrentArea();
    host.tooSmall = !pc::Fits(host.program, host.area.columns, host.area.rows);
    host.repaint = true;
    if (host.tooSmall) {
        ShowSizeNotice();
    }
}

// Only a size or place that changed is repainted for.
void LearnAreaIfChanged() {
    if (CurrentArea() != host.area) {
        LockedConsole locked;
        LearnArea();
    }
}

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
    return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

// Writes the cells of a display row that differ from what the console was last given, as one
// run from the first to the last of them: a program that rewrites a row as it was costs no
// write, and a console that draws on a terminal (Wine's) sends only the run.
void WriteRow(int row) {
    const int columns = std::min<int>(pc::display.columns, host.area.columns);
    CHAR_INFO* shown = &host.shown[static_cast<std::size_t>(row) * pc::maxColumns];
    int first = columns;
    int last = -1;
    for (int column = 0; column < columns; ++column) {
        const CHAR_INFO cell = ConsoleCell(pc::CellAt(column, row));
        if (!SameCell(cell, shown[column])) {
            shown[column] = cell;
            first = std::min(first, column);
            last = column;
        }
    }
    if (last < first) {
        return;
    }
    const COORD origin = At(first, row);
    SMALL_RECT region{origin.X, origin.Y, static_cast<SHORT>(origin.X + last - first), origin.Y};
    WriteConsoleOutputW(host.output, shown + first, {static_cast<SHORT>(last - first + 1), 1},
                        {0, 0}, &region);
}

void PlaceCursor() {
    const pc::Display& display = pc::display;
    const CONSOLE_CURSOR_INFO cursor = ConsoleCursor(display.cursorStart, display.cursorEnd);
    SetConsoleCursorInfo(host.output, &cursor);
    if (display.cursorColumn < host.area.columns && display.cursorRow < host.area.rows) {
        SetConsoleCursorPosition(host.output, At(display.cursorColumn, display.cursorRow));
    }
}

// Writes what changed on the display since the last time, then the cursor.
void Present() {
    LockedConsole locked;
    if (host.tooSmall || !host.holding) {
        return;
    }
    pc::DisplayChanges changes = pc::TakeDisplayChanges();
    const int rows = std::min<int>(pc::display.rows, host.area.rows);
    if (std::exchange(host.repaint, false)) {
        changes.rows.fill(true);
        changes.cursor = true;
        host.shown.assign(host.shown.size(), unknownCell);
        // A window grown beyond the display: what lies outside it is the console's again.
        Blank(0, rows, pc::display.columns);
        Blank(rows, host.area.rows - rows);
    }
    for (int row = 0; row < rows; ++row) {
        if (changes.rows[static_cast<std::size_t>(row)]) {
            WriteRow(row);
        }
    }
    if (changes.cursor) {
        PlaceCursor();
    }
    if (changes.bell) {
        Beep(750, 100);
    }
}

// Everything the host changed, put back; the cursor goes to the start of the program's last
// row when asked, where what comes next is written under the picture, as in a terminal. (A
// window taller than the program at start has as tall a display, below the program's rows.)
void RestoreConsole(bool cursorUnderPicture) {
    if (!std::exchange(host.holding, false)) {
        return;
    }
    if (cursorUnderPicture && !host.tooSmall) {
        SetConsoleCursorPosition(host.output, At(0, host.program.rows - 1));
    }
    WriteConsoleSettings(host.input, host.output, host.found);
}

[[noreturn]] void EndByControl() {
    {
        LockedConsole locked;
        RestoreConsole(true);
    }
    ExitProcess(controlExit);
}

// Ctrl-C, Ctrl-Break and the closing of the window come here, on a thread of their own.
BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            EndByControl();
        default:
            return FALSE;
    }
}

// Esc at the size notice: no picture to leave in the window, so it is blanked, and the
// program ends as Quit ends it.
[[noreturn]] void LeaveFromSizeNotice() {
    {
        LockedConsole locked;
        Blank(0, host.area.rows);
        SetConsoleCursorPosition(host.output, At(0, 0));
        RestoreConsole(false);
    }
    std::exit(0);
}

void Deliver(const ConsoleEvent& event) {
    switch (event.kind) {
        case ConsoleEvent::Kind::keystroke:
            if (host.tooSmall) {
                // Keys typed at the notice mean nothing to the program; Esc leaves.
                if (event.keystroke.character == pc::control::escape) {
                    LeaveFromSizeNotice();
                }
                return;
            }
            for (int i = 0; i < event.repeat; ++i) {
                pc::KeyboardPush(event.keystroke);
            }
            return;
        case ConsoleEvent::Kind::mouse:
            if (!host.tooSmall && pc::MousePointerVisible()) {
                pc::MousePushEvent(pc::MouseEventAtCell(event.column, event.row, event.leftDown));
            }
            return;
        case ConsoleEvent::Kind::resize:
            LearnAreaIfChanged();
            return;
        case ConsoleEvent::Kind::none:
            return;
    }
}

// Sleeps until the console has input records or the time is up (-1: no limit), then hands
// what they mean to the machine.
void WaitOnce(int timeoutMilliseconds) {
    const DWORD waited = WaitForSingleObject(
        host.input, timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds));
    if (waited == WAIT_TIMEOUT) {
        return;
    }
    DWORD available = 0;
    if (waited != WAIT_OBJECT_0 || !GetNumberOfConsoleInputEvents(host.input, &available)) {
        EndByControl();  // the console has gone: as when its window closes
    }
    if (available == 0) {
        return;
    }
    std::array<INPUT_RECORD, recordsPerRead> records{};
    DWORD read = 0;
    if (!ReadConsoleInputW(host.input, records.data(), std::min(available, recordsPerRead),
                           &read)) {
        EndByControl();
    }
    for (DWORD i = 0; i < read; ++i) {
        Deliver(Translate(records[i], host.area, pc::display.columns, pc::display.rows));
    }
}

void WaitForInput(pc::WaitReason reason, int timeoutMilliseconds) {
    Present();
    WaitOnce(pc::WaitBound(host.clock.readings, reason, timeoutMilliseconds));
    // While the window is too small the program is not shown, and waits until it is again.
    while (host.tooSmall) {
        WaitOnce(-1);
    }
}

void DiscardInput() {
    FlushConsoleInputBuffer(host.input);
    // The flush drops a report of a resize too: the window is looked at instead.
    LearnAreaIfChanged();
}

std::uint64_t ReadClock() {
    return pc::ReadLocalClock(host.clock, &WaitForInput);
}

void EndProcess(std::uint8_t exitCode) {
    Present();
    {
        LockedConsole locked;
        RestoreConsole(false);  // the program has put the cursor where it wants it
    }
    std::exit(exitCode);
}

// Ctrl-C that reached the machine as a character: the same end as the console's own.
void Interrupt() {
    EndByControl();
}

// Why the program cannot be shown here, naming the first cause that applies; empty when it
// can. Where the output is no console at all, the program's hint says what still works.
std::string CannotStartReason(HANDLE input, HANDLE output) {
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleMode(output, &mode) || !GetConsoleScreenBufferInfo(output, &info)) {
        return pc::CannotShowReason(host.program, "standard output is not a console");
    }
    if (!GetConsoleMode(input, &mode)) {
        return "standard input is not a console";
    }
    return {};
}

// A line on standard error that names the program, ending in a line feed alone as the command
// line's messages do.
void Complain(const std::string& reason) {
    const std::string line = std::string(host.program.name) + ": " + reason + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

}  // namespace

bool StartConsoleHost(const pc::ShownProgram& program, std::span<const pc::Keystroke> typeAhead) {
    host = ConsoleHost{};
    host.program = program;
    host.input = GetStdHandle(STD_INPUT_HANDLE);
    host.output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (const std::string reason = CannotStartReason(host.input, host.output); !reason.empty()) {
        Complain(reason);
        return false;
    }
    // A program started to ignore Ctrl-C (cmd's start /b, for one) takes it again, as the
    // guide must end on it, and the handler sees it first.
    if (!ReadConsoleSettings(host.input, host.output, host.found) ||
        !SetConsoleCtrlHandler(nullptr, FALSE) || !SetConsoleCtrlHandler(&OnControl, TRUE)) {
        Complain("cannot take over this console");
        return false;
    }
    {
        LockedConsole locked;
        host.holding = true;
        SetConsoleMode(host.input, inputMode);
        host.area = CurrentArea();
    }
    pc::ResetMachineFor(program, host.area.columns, host.area.rows);
    pc::KeyboardTypeAhead(typeAhead);
    host.shown.assign(static_cast<std::size_t>(pc::maxColumns) * pc::display.rows, unknownCell);

    host.clock = pc::StartLocalClock(&LocalTimeOfDay);
    {
        LockedConsole locked;
        LearnArea();
    }
    pc::InstallHost({.waitForInput = &WaitForInput,
                     .discardInput = &DiscardInput,
                     .readClock = &ReadClock,
                     .endProcess = &EndProcess,
                     .interrupt = &Interrupt});
    return true;
}

}  // namespace windows
