// Runs the guide, dialog and whiptail over the remote links of the tests (OpenSSH on
// 127.0.0.1 through a relay that delays and throttles each direction, and a 9600 bps serial
// console: the bytes alone through the same relay) and prints, for each link and program,
// the median of a few runs of:
//   - first frame: from the program's start on the server to the last byte of its first
//     screen on the user's terminal (the screen is complete once nothing more arrives for a
//     second);
//   - Esc: from the key on the user's terminal to the program's end on the server (so it
//     includes the one-way delay);
// and on the 9600 bps lines a burst of 40 Down arrows 30 ms apart: from the last key to the
// screen settled, and the bytes the screen took.
//
//   remote_bench [--runs N] [--link NAME] [--key-gap MS] LHA-GUIDE
//
// --key-gap sets the burst's keys that many milliseconds apart instead of 30.
// dialog and whiptail show a menu of the same fourteen entries; either is left out when it is
// not installed. It measures and prints; it never fails a figure.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/guide_pty.h"
#include "support/remote_link.h"

namespace {

using guide_pty::Clock;
using remote_link::Link;
using remote_link::Over;
using std::chrono::milliseconds;

constexpr auto settled = std::chrono::seconds(1);
constexpr int burstKeys = 40;

const std::vector<std::string> entries = {"Introduction to LHA.",
                                          "General Format (Syntax)",
                                          "The Commands",
                                          "Option Switches",
                                          "To compress one file",
                                          "Adding files to archive",
                                          "Deleting files from an archive",
                                          "Extracting a file from an archive",
                                          "Listing or Viewing a file from an archive",
                                          "Move a file(s) to an archive",
                                          "Display or Print a text file in an archive",
                                          "Test the integrity of an archive",
                                          "Self-Extracting files SFX",
                                          "Quit"};

struct Program {
    std::string name;
    std::vector<std::string> command;
    std::string
        drawn;  // text on the first screen, drawn late in it (a hot key may be coloured apart)
};

std::optional<std::string> Found(const char* name) {
    for (const char* directory : {"/usr/bin/", "/bin/"}) {
        const std::string path = std::string(directory) + name;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return std::nullopt;
}

std::vector<Program> Programs(const std::string& guide) {
    std::vector<Program> programs = {{"lha-guide", {guide}, "uit"}};
    for (const char* other : {"dialog", "whiptail"}) {
        if (const std::optional<std::string> path = Found(other)) {
            std::vector<std::string> command = {*path, "--menu", "LHA v2.13 guide",
                                                "22",  "60",     "14"};
            for (std::size_t entry = 0; entry < entries.size(); ++entry) {
                command.push_back(std::to_string(entry + 1));
                command.push_back(entries[entry]);
            }
            programs.push_back({other, command, "uit"});
        }
    }
    return programs;
}

double Milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// A Down arrow as xterm sends it: ESC O B once the program has set application cursor keys
// (as curses programs do), ESC [ B otherwise.
std::string_view DownKey(const guide_pty::Session& terminal) {
    const std::string& output = terminal.Output();
    const std::size_t set = output.rfind("\x1b[?1h");
    const std::size_t reset = output.rfind("\x1b[?1l");
    const bool application =
        set != std::string::npos && (reset == std::string::npos || reset < set);
    return application ? "\x1bOB" : guide_pty::downArrow;
}

// The time the last byte came before the output went quiet.
Clock::time_point LastByte(guide_pty::Session& terminal) {
    terminal.WaitQuiet(settled);
    return terminal.ArrivalOf(terminal.Output().size() - 1);
}

// A link and what is carried over it.
struct Route {
    std::string name;
    Link link;
    Over over;
};

// Every link over ssh, then the 9600 bps line as a serial console.
std::vector<Route> Routes() {
    std::vector<Route> routes;
    for (const Link& link : remote_link::links) {
        routes.push_back({link.name, link, Over::ssh});
    }
    routes.push_back(
        {std::string("Serial") + remote_link::line9600.name, remote_link::line9600, Over::serial});
    return routes;
}

struct Figures {
    std::optional<double> firstFrame;
    std::optional<double> escape;
    std::optional<double> burstSettled;
    std::optional<double> burstBytes;
};

Figures OneRun(const Route& route, const Program& program, bool burst, milliseconds burstApart,
               const remote_link::Helpers& helpers) {
    Figures figures;
    remote_link::RemoteRun run(route.link, helpers, route.over);
    guide_pty::Session terminal(run.Terminal(program.command));
    if (!run.Failure().empty() || !terminal.Started()) {
        std::fprintf(stderr, "%s: %s\n", route.name.c_str(), run.Failure().c_str());
        return figures;
    }
    const std::optional<Clock::time_point> started = run.Go(terminal);
    if (!started || !terminal.WaitFor(program.drawn, 0)) {
        std::fprintf(stderr, "%s, %s: no first screen%s\n", route.name.c_str(),
                     program.name.c_str(), run.Logs().c_str());
        if (std::getenv("LHA_BENCH_DUMP") != nullptr) {
            std::fwrite(terminal.Output().data(), 1, terminal.Output().size(), stderr);
        }
        return figures;
    }
    figures.firstFrame = Milliseconds(LastByte(terminal) - *started);
    if (burst) {
        const std::size_t from = terminal.Output().size();
        for (int key = 0; key < burstKeys; ++key) {
            terminal.Send(DownKey(terminal), key * burstApart);
        }
        const Clock::time_point lastKey = Clock::now() + (burstKeys - 1) * burstApart;
        if (terminal.ReadUntil([&] { return !terminal.Sending(); })) {
            figures.burstSettled = Milliseconds(LastByte(terminal) - lastKey);
            figures.burstBytes = static_cast<double>(terminal.Output().size() - from);
        }
    }
    const Clock::time_point escaped = Clock::now();
    terminal.Send(guide_pty::escapeKey);
    if (const std::optional<std::string> ended = run.WaitForRecord(terminal, "ended")) {
        const Clock::time_point at{std::chrono::nanoseconds(std::atoll(ended->c_str()))};
        figures.escape = Milliseconds(at - escaped);
    }
    (void)run.WaitForRecord(terminal, "status");
    return figures;
}

std::string Median(std::vector<std::optional<double>> values, const char* unit) {
    std::vector<double> known;
    for (const std::optional<double>& value : values) {
        if (value) {
            known.push_back(*value);
        }
    }
    if (known.empty()) {
        return "-";
    }
    std::sort(known.begin(), known.end());
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%s", known[known.size() / 2], unit);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    milliseconds burstApart(30);
    std::string only;
    std::string guide;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--runs" && index + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++index]));
        } else if (argument == "--key-gap" && index + 1 < argc) {
            burstApart = milliseconds(std::max(1, std::atoi(argv[++index])));
        } else if (argument == "--link" && index + 1 < argc) {
            only = argv[++index];
        } else {
            // The server runs it from the account's home directory.
            guide = std::filesystem::absolute(argument).string();
        }
    }
    if (guide.empty() || access(guide.c_str(), X_OK) != 0) {
        std::fputs("usage: remote_bench [--runs N] [--link NAME] [--key-gap MS] LHA-GUIDE\n",
                   stderr);
        return 2;
    }
    if (const std::string missing = remote_link::Missing(remote_link::Over::ssh);
        !missing.empty()) {
        std::fprintf(stderr, "remote_bench: missing%s\n", missing.c_str());
        return 1;
    }
    const remote_link::Helpers helpers{LINK_RELAY_PROGRAM, REMOTE_SHELL_PROGRAM,
                                       SERIAL_LINE_PROGRAM};
    std::printf(
        "| Link | Program | first frame | Esc to the end | 40 Downs: last key to settled "
        "| 40 Downs: bytes |\n| --- | --- | ---: | ---: | ---: | ---: |\n");
    for (const Route& route : Routes()) {
        if (!only.empty() && only != route.name) {
            continue;
        }
        const bool burst = std::string_view(route.link.name) == remote_link::line9600.name;
        for (const Program& program : Programs(guide)) {
            std::vector<std::optional<double>> first, escape, settle, bytes;
            for (int run = 0; run < runs; ++run) {
                const Figures figures = OneRun(route, program, burst, burstApart, helpers);
                first.push_back(figures.firstFrame);
                escape.push_back(figures.escape);
                settle.push_back(figures.burstSettled);
                bytes.push_back(figures.burstBytes);
            }
            std::printf("| %s | %s | %s | %s | %s | %s |\n", route.name.c_str(),
                        program.name.c_str(), Median(first, " ms").c_str(),
                        Median(escape, " ms").c_str(), burst ? Median(settle, " ms").c_str() : "",
                        burst ? Median(bytes, "").c_str() : "");
            std::fflush(stdout);
        }
    }
    return 0;
}
