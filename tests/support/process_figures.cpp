/*
 * Takes one snapshot of a process from the stat, status and schedstat files under /proc and
 * answers questions about its pending signals. The text of each file is read whole first, then
 * numbers are picked out by field position or by field name. The result counts as valid only if
 * both stat and status could be read.
 */
#include "support/process_figures.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "support/recorded_files.h"

namespace guide_pty {

namespace {

// The number after a field's name in /proc/PID/status, or -1.
long long StatusField(const std::string& status, std::string_view name) {
    // The first match is taken. That matters for "voluntary_ctxt_switches:", which is also the
    // tail of the nonvoluntary line that the kernel prints later.
    const std::size_t at = status.find(name);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtoll(status.c_str() + at + name.size(), nullptr, 10);
}

std::uint64_t SignalMask(const std::string& status, std::string_view name) {
    const std::size_t at = status.find(name);
    if (at == std::string::npos) {
        return 0;
    }
    // The masks are printed in hex without a prefix, hence base 16. A missing field reads as no
    // signal pending.
    return std::strtoull(status.c_str() + at + name.size(), nullptr, 16);
}

}  // namespace

ProcessFigures ReadProcess(pid_t pid) {
    ProcessFigures figures;
    const std::string directory = "/proc/" + std::to_string(pid) + "/";
    const auto stat = recorded_files::Read(directory + "stat");
    const auto status = recorded_files::Read(directory + "status");
    if (!stat || !status) {
        return figures;
    }
    // The command name may hold spaces and parentheses: fields are counted after the last ')'.
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) {
        return figures;
    }
    // Skipping ") " puts the state letter first, which is field 3 of stat, so the count below
    // starts there.
    std::istringstream fields(stat->substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) {
            utime = std::stoll(field);
        } else if (number == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    figures.ticks = utime + stime;
    figures.voluntarySwitches = StatusField(*status, "voluntary_ctxt_switches:");
    figures.peakKilobytes = StatusField(*status, "VmHWM:");
    figures.anonymousKilobytes = StatusField(*status, "RssAnon:");
    figures.fileKilobytes = StatusField(*status, "RssFile:");
    figures.pendingSignals = SignalMask(*status, "SigPnd:") | SignalMask(*status, "ShdPnd:");
    // A missing schedstat leaves -1 here but does not make the snapshot invalid.
    figures.runNanoseconds = -1;
    if (const auto schedstat = recorded_files::Read(directory + "schedstat")) {
        figures.runNanoseconds = std::strtoll(schedstat->c_str(), nullptr, 10);
    }
    figures.valid = true;
    return figures;
}

bool SignalPending(const ProcessFigures& figures, int signal) {
    // Signal 15 is bit 14, mask 0x4000. The signal must be at least 1, or the shift count is
    // negative.
    return (figures.pendingSignals >> (signal - 1) & 1U) != 0;
}

}  // namespace guide_pty
