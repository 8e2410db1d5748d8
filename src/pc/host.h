#pragma once

#include <cstdint>

// What the machine asks of whatever shows it: a real terminal or a test. The machine calls
// these when the program waits or ends; nothing in the program calls them directly.
namespace pc {

enum class WaitReason : std::uint8_t {
    keyPoll,   // input status found nothing: a poll, bounded in time
    keyRead,   // a read that cannot return before a key arrives
    clockRead  // the program reads the clock again and again
};

// What the machine does with no host installed, or with an operation a host leaves out:
// polls return at once, no input is held, the clock stays at midnight and the end of the
// process has nothing to show. A key read could only wait for ever: it fails loudly.
namespace no_host {
void WaitForInput(WaitReason reason, int timeoutMilliseconds);
void DiscardInput();
std::uint64_t ReadClock();
void EndProcess(std::uint8_t exitCode);
void Interrupt();
}  // namespace no_host

struct Host {
    // Show the display, then sleep until input has been handed to the machine or the time
    // bound (milliseconds) has passed. Input arrives through KeyboardPush and MousePushEvent.
    void (*waitForInput)(WaitReason reason, int timeoutMilliseconds) = &no_host::WaitForInput;
    // Drop whatever input the host holds that has not yet become keystrokes.
    void (*discardInput)() = &no_host::DiscardInput;
    // Ticks (18.2 a second) counted from the midnight before the host started.
    std::uint64_t (*readClock)() = &no_host::ReadClock;
    // Show the display for the last time and end the process. Never returns.
    void (*endProcess)(std::uint8_t exitCode) = &no_host::EndProcess;
    // Ctrl-C reached a DOS input service: end the process as the system ends an interrupted
    // program, with none of its exit codes. Never returns.
    void (*interrupt)() = &no_host::Interrupt;
};

// Every operation must be set; one set to null fails loudly here rather than at its call.
void InstallHost(const Host& host);
const Host& CurrentHost();

}  // namespace pc
