#pragma once

// The benchmark's command line.

#include <string>
#include <vector>

namespace bench {

// What the runs' terminal says it is.
inline constexpr const char* termName = "xterm-256color";

struct Options {
    std::string binary;
    std::vector<std::string> arguments;  // the binary's own, after its path
    int runs = 20;
    double idleSeconds = 3;
    bool answerDeviceAttributes = true;
    bool onlyEscape = false;
    std::string dumpDirectory;
    std::vector<std::string> wrapper;
    bool sixteenColours = true;
    bool trueColour = true;
    // The window of the pseudo-terminal: 80x25 for the main table, then a large one to show
    // that a frame costs the same in any window.
    unsigned short columns = 80;
    unsigned short rows = 25;
    unsigned short largeColumns = 1000;  // 0: no large-window runs
    unsigned short largeRows = 1000;
    // Then the guide opened at this topic (lha-guide TOPIC), against its start at the title;
    // empty: no such runs.
    std::string topic = "6";
};

// Reads the command line; a wrong one ends the process with the usage and status 2.
Options ParseOptions(int argc, char** argv);

}  // namespace bench
