#pragma once

// What /proc says of a running process: its CPU time, sleeps, memory and pending signals.

#include <sys/types.h>

#include <cstdint>

namespace guide_pty {

struct ProcessFigures {
    bool valid = false;
    long long ticks = 0;           // utime + stime, in clock ticks
    long long runNanoseconds = 0;  // time on a CPU, from schedstat; -1 when not available
    long long voluntarySwitches = 0;
    long long peakKilobytes = 0;       // VmHWM
    long long anonymousKilobytes = 0;  // RssAnon: the process's own pages
    long long fileKilobytes = 0;       // RssFile: mapped files, shared libraries included
    std::uint64_t pendingSignals = 0;  // bit n-1 for signal n, the thread's and the process's
};

ProcessFigures ReadProcess(pid_t pid);

// Whether the signal is sent but not yet taken.
bool SignalPending(const ProcessFigures& figures, int signal);

}  // namespace guide_pty
