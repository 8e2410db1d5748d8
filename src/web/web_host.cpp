#include "web/web_host.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pc/clock.h"
#include "pc/clock_pacing.h"
#include "pc/display.h"
#include "pc/display_changes.h"
#include "pc/host.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "web/web_announce.h"
#include "web/web_keys.h"

namespace web {

namespace {

constexpr double millisecondsPerDay = 86'400'000.0;
constexpr pc::Keystroke spaceBar{' ', pc::scanCodes[' ']};

struct WebHost {
    bool waiting = false;
    bool ended = false;  // the program has ended and its display stays as it left it
    pc::WaitReason reason = pc::WaitReason::keyPoll;
    double startMidnight = 0;  // the local midnight before the host started, in ms
    pc::ClockReadings clockReadings;
    const char* endedNotice = "";
    ShownCells shown;  // for telling a moved highlight from a new screen
};

WebHost host;

}  // namespace

}  // namespace web

// The page's side of the host: the functions below are the page's script, run in the
// browser; the exported ones further down are what the page calls.
// clang-format off
EM_JS(void, PageShow, (const void* cells, int stride, int columns, int rows, int cursorColumn,
                       int cursorRow, int cursorStart, int cursorEnd, int cursorShown,
                       int pointerShown, int pointerColumn, int pointerRow,
                       int pointerAttribute, const char* highlight), {
    Module["lhaShow"]({cells: HEAPU8.subarray(cells, cells + stride * rows * 2), stride, columns,
                       rows, cursorColumn, cursorRow, cursorStart, cursorEnd,
                       cursorShown: cursorShown !== 0, pointerShown: pointerShown !== 0,
                       pointerColumn, pointerRow, pointerAttribute,
                       highlight: UTF8ToString(highlight)});
});

// The machine is on and its keyboard empty: keys typed while the page loaded go in now.
EM_JS(void, PageStarted, (), { Module["lhaStarted"](); });

// Sleeps until the page hands in input (or the time is up, unless it is -1): the browser
// runs everything else meanwhile, and nothing of the guide's runs until then.
EM_ASYNC_JS(void, PageWait, (int reason, int timeoutMilliseconds), {
    await Module["lhaWait"](reason, timeoutMilliseconds);
});

EM_JS(void, PageWake, (), { Module["lhaWake"](); });

EM_JS(void, PageEnded, (int exitCode, const char* notice), {
    Module["lhaEnded"](exitCode, UTF8ToString(notice));
});

EM_ASYNC_JS(void, PageNeverResume, (), { await new Promise(() => {}); });

// Writes the address's fragment into the buffer: its length in bytes, or -1 when it does not
// fit. A page that says nothing of its address (the build's own run) has none.
EM_JS(int, PageFragment, (char* buffer, int size), {
    const fragment = Module["lhaFragment"] ? Module["lhaFragment"]() : "";
    if (lengthBytesUTF8(fragment) >= size) return -1;
    return stringToUTF8(fragment, buffer, size);
});

EM_JS(double, PageLocalMilliseconds, (), {
    const now = new Date();
    return now.getTime() - now.getTimezoneOffset() * 60000;
});
// clang-format on

namespace web {

void Show() {
    const pc::Display& display = pc::display;
    std::uint16_t x = pc::mouseDriver.x;
    std::uint16_t y = pc::mouseDriver.y;
    // The driver moves the pointer as the mouse moves, before the program reads the report.
    if (pc::mouseDriver.queued > 0) {
        x = pc::mouseDriver.queue[pc::mouseDriver.queued - 1u].x;
        y = pc::mouseDriver.queue[pc::mouseDriver.queued - 1u].y;
    }
    const int pointerColumn = pc::CellOfPointer(x) - 1;
    const int pointerRow = pc::CellOfPointer(y) - 1;
    const bool pointerShown = pc::MousePointerVisible();
    const int pointerAttribute =
        pointerShown ? pc::PointerAttribute(pc::CellAt(pointerColumn, pointerRow).attribute) : 0;
    PageShow(display.cells.data(), pc::maxColumns, display.columns, display.rows,
             display.cursorColumn, display.cursorRow, display.cursorStart & 0x1F,
             display.cursorEnd & 0x1F, pc::CursorVisible() ? 1 : 0, pointerShown ? 1 : 0,
             pointerColumn, pointerRow, pointerAttribute,
             TakeHighlight(host.shown, pc::TakeDisplayChanges()).c_str());
}

bool Ended() {
    return host.ended;
}

namespace {

void WaitForInput(pc::WaitReason reason, int timeoutMilliseconds) {
    Show();
    host.waiting = true;
    host.reason = reason;
    // An empty poll needs no time bound here: nothing but input can change what the program
    // finds, and the page hands input in the moment it comes.
    PageWait(static_cast<int>(reason),
             reason == pc::WaitReason::clockRead ? timeoutMilliseconds : -1);
    host.waiting = false;
}

std::uint64_t TicksSinceStartDay() {
    const double elapsed = PageLocalMilliseconds() - host.startMidnight;
    if (elapsed <= 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(elapsed * static_cast<double>(pc::ticksPerDay) /
                                      millisecondsPerDay);
}

std::uint64_t ReadClock() {
    return pc::PacedClockRead(host.clockReadings, &TicksSinceStartDay, [] {
        WaitForInput(pc::WaitReason::clockRead, pc::millisecondsPerTick);
    });
}

[[noreturn]] void Finish(int exitCode) {
    Show();
    host.ended = true;
    PageEnded(exitCode, host.endedNotice);
    // The program has ended: its stack stays parked for good, and the page starts a fresh
    // instance to run it again.
    PageNeverResume();
    __builtin_unreachable();
}

void EndProcess(std::uint8_t exitCode) {
    Finish(exitCode);
}

// Ctrl-C that reached DOS ends the program with none of its exit codes.
void Interrupt() {
    Finish(-1);
}

void Wake() {
    if (host.waiting) {
        PageWake();
    }
}

}  // namespace

std::string AddressFragment() {
    // Longer than any name of a topic: one that does not fit names none.
    std::array<char, 256> buffer{};
    const int length = PageFragment(buffer.data(), static_cast<int>(buffer.size()));
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : "";
}

void StartWebHost(const pc::ShownProgram& program, std::span<const pc::Keystroke> typeAhead) {
    pc::MachineSetup setup;
    setup.columns = program.columns;
    setup.rows = program.rows;
    setup.mouseInstalled = true;
    pc::ResetMachine(setup);
    pc::KeyboardTypeAhead(typeAhead);
    host = WebHost{};
    host.endedNotice = program.endedNotice;
    const double now = PageLocalMilliseconds();
    host.startMidnight = std::floor(now / millisecondsPerDay) * millisecondsPerDay;
    // The page hands every key and pointer event to the machine as it comes: the host holds no
    // input of its own to discard.
    pc::InstallHost({.waitForInput = &WaitForInput,
                     .readClock = &ReadClock,
                     .endProcess = &EndProcess,
                     .interrupt = &Interrupt});
    PageStarted();
}

}  // namespace web

// What the page calls.
extern "C" {

// A key from the browser; 1 when it became a keystroke, so that the page keeps it from the
// browser.
EMSCRIPTEN_KEEPALIVE int LhaKey(int typed, int named, int shift) {
    const auto keystroke = web::KeystrokeFor(
        {static_cast<char32_t>(typed), static_cast<web::NamedKey>(named), shift != 0});
    if (!keystroke) {
        return 0;
    }
    pc::KeyboardPush(*keystroke);
    web::Wake();
    return 1;
}

// The pointer over a 0-based cell with the left button down or up, while the guide shows
// the pointer; 1 when the guide took it.
EMSCRIPTEN_KEEPALIVE int LhaPointer(int column, int row, int leftDown) {
    if (!pc::MousePointerVisible()) {
        return 0;
    }
    pc::MousePushEvent(pc::MouseEventAtCell(column + 1, row + 1, leftDown != 0));
    web::Wake();
    return 1;
}

// How many keys the machine's keyboard buffer holds: the page keeps as many while the
// program starts.
EMSCRIPTEN_KEEPALIVE int LhaTypeAheadCapacity() {
    return pc::typeAheadCapacity;
}

// A click or a tap where the guide shows no pointer: while it waits for a key it is the
// Space bar, since a phone has no keys. 1 when it was taken.
EMSCRIPTEN_KEEPALIVE int LhaClick() {
    if (!web::host.waiting || web::host.reason != pc::WaitReason::keyRead ||
        pc::MousePointerVisible()) {
        return 0;
    }
    pc::KeyboardPush(web::spaceBar);
    web::Wake();
    return 1;
}

}  // extern "C"
