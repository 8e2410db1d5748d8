/*
 * Runs a program against the emulated machine with no screen or real input. A test calls Start,
 * queues steps and hands its program to RunProgram; the machine calls back through the installed
 * Host, and a wait that finds nothing pushes one step into the keyboard or mouse queue. Ending,
 * stalling and Ctrl-C are exceptions thrown from those callbacks and caught in RunProgram. The
 * script is one global object that Start replaces, so steps, callback and clock must be set after
 * it.
 */
#include "pc/headless_host.h"

#include <utility>

#include "pc/code_page_437.h"
#include "pc/display.h"

namespace pc::headless {

namespace {

struct ProcessEnded {
    int exitCode;
};

struct InputExhausted {};

struct Interrupted {};

struct Script {
    std::deque<Step> steps;
    std::function<void(WaitReason)> onWait;
    std::uint64_t clockTicks = 0;
    std::uint64_t clockStep = 1;
    int waits = 0;
    int clockReads = 0;
};

Script script;

// A key read wants keys; a poll also has work to do with a queued mouse report.
bool MachineHasInput(WaitReason reason) {
    return KeyboardCount() > 0 || (reason != WaitReason::keyRead && MouseEventsPending());
}

void Deliver(const Step& step) {
    for (const Input& input : step) {
        if (input.isMouse) {
            MousePushEvent(input.mouse);
        } else {
            // The type-ahead keeps fifteen keys: a step of twenty pushed into an empty one loses
            // the last five.
            KeyboardPush(input.key);
        }
    }
}

void WaitForInput(WaitReason reason, int /*timeoutMilliseconds*/) {
    ++script.waits;
    if (script.onWait) {
        // Runs before the steps are looked at, so a step the callback adds can still serve this
        // same wait.
        script.onWait(reason);
    }
    if (MachineHasInput(reason)) {
        return;
    }
    if (script.steps.empty()) {
        // Returning with nothing would make DosReadNoEcho wait again for ever, so an empty script
        // ends the run, on a poll as well.
        throw InputExhausted{};
    }
    Step step = std::move(script.steps.front());
    script.steps.pop_front();
    Deliver(step);
}

std::uint64_t ReadClock() {
    ++script.clockReads;
    if (script.onWait) {
        // The callback comes before the reading, so a SetClock made there already applies to it.
        // With ticks 100 and step 5, successive reads give 100, 105 and 110.
        script.onWait(WaitReason::clockRead);
    }
    const std::uint64_t now = script.clockTicks;
    script.clockTicks += script.clockStep;
    return now;
}

void EndProcess(std::uint8_t exitCode) {
    // Throwing keeps the host's promise not to return. It needs a clear way up to RunProgram: a
    // catch-all handler in the program would swallow it.
    throw ProcessEnded{exitCode};
}

void Interrupt() {
    throw Interrupted{};
}

}  // namespace

Input Key(std::uint8_t character) {
    return Input{false, Keystroke{character, 0}, {}};
}

Input ExtendedKey(std::uint8_t scan) {
    return Input{false, Keystroke{0, scan}, {}};
}

Input MouseAt(int column, int row, bool leftDown) {
    return Input{true, {}, MouseEventAtCell(column, row, leftDown)};
}

void Start(const MachineSetup& setup) {
    ResetMachine(setup);
    script = Script{};
    // Steps still queued are input yet to come, not input held: nothing to discard.
    InstallHost(Host{.waitForInput = &WaitForInput,
                     .readClock = &ReadClock,
                     .endProcess = &EndProcess,
                     .interrupt = &Interrupt});
}

void AddStep(Step step) {
    script.steps.push_back(std::move(step));
}

void AddKeys(const std::string& characters) {
    for (const char c : characters) {
        AddStep({Key(static_cast<std::uint8_t>(c))});
    }
}

void OnWait(std::function<void(WaitReason)> callback) {
    script.onWait = std::move(callback);
}

void SetClock(std::uint64_t ticks, std::uint64_t step) {
    script.clockTicks = ticks;
    script.clockStep = step;
}

int WaitCount() {
    return script.waits;
}

int ClockReadCount() {
    return script.clockReads;
}

std::size_t StepsLeft() {
    return script.steps.size();
}

Outcome RunProgram(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProcessEnded& end) {
        return Outcome{true, end.exitCode};
    } catch (const InputExhausted&) {
        return Outcome{false, -1};
    } catch (const Interrupted&) {
        return Outcome{true, -1, true};
    }
    // A program that simply returns gives the same Outcome as one that ran out of input.
    return Outcome{false, -1};
}

std::string RowBytes(int row) {
    std::string bytes;
    for (int column = 1; column <= display.columns; ++column) {
        bytes.push_back(static_cast<char>(CharacterAt(column, row)));
    }
    return bytes;
}

std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= display.columns; ++column) {
        // A character beyond ASCII adds several bytes, so an index into the text is not a column.
        text += codePage437Utf8[CharacterAt(column, row)].View();
    }
    return text;
}

std::uint8_t AttributeAt(int column, int row) {
    return CellAt(column - 1, row - 1).attribute;
}

std::uint8_t CharacterAt(int column, int row) {
    return CellAt(column - 1, row - 1).character;
}

int DisplayCursorColumn() {
    return display.cursorColumn + 1;
}

int DisplayCursorRow() {
    return display.cursorRow + 1;
}

bool DisplayCursorVisible() {
    return pc::CursorVisible();
}

}  // namespace pc::headless
