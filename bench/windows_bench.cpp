// The Windows build under Wine, on a pseudo-terminal of 80 by 25 played as the terminal
// (TERM=xterm-256color), with Wine's terminal console between the guide and it: the
// executable's size, start to the first complete frame, and the bytes Wine's console writes
// for one Down arrow. Wine's figures say how the guide fares under Wine, not on Windows, where
// the console draws its screen buffer itself and writes no bytes at all.
//
//     windows_bench WINE PROGRAM [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/guide_pty.h"

namespace {

using guide_pty::Clock;
using namespace std::chrono_literals;

// The credit line is the last row of the title screen that Wine's console writes anything on.
constexpr std::string_view creditLine = "pass it on!";
// The second item, which the bar moves to on Down.
constexpr std::string_view secondItem = "General Format (Syntax)";
// With no byte for this long Wine's console has written all it will for a key.
constexpr auto quiet = 300ms;

struct Figures {
    double startMilliseconds = 0;
    std::size_t downBytes = 0;
};

guide_pty::Options Guide(const std::string& wine, const std::string& program) {
    return {.command = {wine, program},
            .environment = {"TERM=xterm-256color", "WINEDEBUG=-all"},
            .patience = 60s};
}

bool Run(const std::string& wine, const std::string& program, Figures& figures) {
    guide_pty::Session session(Guide(wine, program));
    const auto title = session.WaitFor(creditLine, 0);
    if (!title) {
        return false;
    }
    figures.startMilliseconds =
        std::chrono::duration<double, std::milli>(title->at - session.StartedAt()).count();
    session.WaitQuiet(quiet);
    const std::size_t before = session.Output().size();
    session.Send(guide_pty::downArrow);
    if (!session.WaitFor(secondItem, before)) {
        return false;
    }
    session.WaitQuiet(quiet);
    figures.downBytes = session.Output().size() - before;
    session.Send(guide_pty::escapeKey);
    return session.WaitForEnd();
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string_view(argv[3]) == "--runs")) {
        std::fputs("usage: windows_bench WINE PROGRAM [--runs N]\n", stderr);
        return 2;
    }
    const std::string wine = argv[1];
    const std::string program = argv[2];
    const int runs = argc == 5 ? std::max(1, std::stoi(argv[4])) : 10;

    // One run first, which also starts Wine's server, so that every measured run finds it.
    Figures figures;
    if (!Run(wine, program, figures)) {
        std::fputs("windows_bench: the guide did not show its title screen under Wine\n", stderr);
        return 1;
    }
    std::vector<double> starts;
    std::vector<std::size_t> downs;
    for (int i = 0; i < runs; ++i) {
        if (!Run(wine, program, figures)) {
            std::fputs("windows_bench: a run did not finish\n", stderr);
            return 1;
        }
        starts.push_back(figures.startMilliseconds);
        downs.push_back(figures.downBytes);
    }
    std::printf("lha-guide.exe: %ju bytes\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(program)));
    std::printf(
        "start to the first complete frame under Wine: median %.0f ms, worst %.0f ms (%d "
        "runs)\n",
        Median(starts), *std::max_element(starts.begin(), starts.end()), runs);
    std::printf("bytes Wine's console writes for one Down arrow: median %zu, worst %zu\n",
                Median(downs), *std::max_element(downs.begin(), downs.end()));
}
