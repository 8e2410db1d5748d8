#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"

// A host without a terminal, for tests: it feeds scripted input one step per wait, lets the
// test look at every cell, and turns the end of the process into a value the test can read.
namespace pc::headless {

struct Input {
    bool isMouse = false;
    Keystroke key;
    MouseEvent mouse;
};

Input Key(std::uint8_t character);
Input ExtendedKey(std::uint8_t scan);
// The pointer over a 1-based cell, with the left button down or up.
Input MouseAt(int column, int row, bool leftDown);

using Step = std::vector<Input>;

struct Outcome {
    bool ended = false;  // false: the program waited with no scripted input left
    int exitCode = -1;
    bool interrupted = false;  // ended by Ctrl-C, with no exit code
};

// Powers on a fresh machine and installs this host with an empty script.
void Start(const MachineSetup& setup = {});

// Each step is handed to the machine, all at once, at one wait of the program.
void AddStep(Step step);
// One step per character.
void AddKeys(const std::string& characters);
// Called at every wait before the script is consulted; it may push input itself.
void OnWait(std::function<void(WaitReason)> callback);
// The clock starts at ticks and advances by step at every reading.
void SetClock(std::uint64_t ticks, std::uint64_t step = 1);

int WaitCount();
int ClockReadCount();
std::size_t StepsLeft();

// Runs the program until it ends or stalls for want of input.
Outcome RunProgram(const std::function<void()>& program);

// The screen, 1-based like the console: raw code page 437 bytes, the same as UTF-8 text,
// and the attribute of one cell.
std::string RowBytes(int row);
std::string RowText(int row);
std::uint8_t AttributeAt(int column, int row);
std::uint8_t CharacterAt(int column, int row);
int DisplayCursorColumn();  // 1-based
int DisplayCursorRow();
bool DisplayCursorVisible();

}  // namespace pc::headless
