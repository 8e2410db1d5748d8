// Runs the real lha-guide binary in an 80x25 pseudo-terminal and plays the terminal: reads
// everything it writes, answers its device-attributes request, types a few keys, and prints
// start-up and key latencies, frame sizes, idle CPU use and wake-ups, and peak memory.
//
//   terminal_bench [--runs N] [--idle-seconds S] [--mode 16|truecolour|both]
//                  [--dump-dir DIR] [--no-reply] [--only-esc] [--wrapper "COMMAND ARGS"]
//                  [--large-window WxH|0] [--topic TOPIC|'']
//                  PATH-TO-LHA-GUIDE
//
// Each run: start, first frame, one Down arrow, an idle span in the menu, Esc and the exit.
// It measures and prints; it never fails a figure. Runs in 16-colour mode (COLORTERM unset)
// and in true-colour mode (COLORTERM=truecolor), both with TERM=xterm-256color.
//
// Then, in 16 colours, the same runs without the idle span in a large window (1000x1000 unless
// --large-window WxH, none with --large-window 0): the Down arrow's time and peak memory
// against 80x25, where the targets are 2 and 1.5 times. Then the same runs of the guide opened
// at a topic (`lha-guide 6` unless --topic TOPIC, none with --topic ''): its first frame, the
// page, against the start at the title.
//
// --no-reply leaves the program's device-attributes request unanswered, as a terminal that
// does not know it would; --only-esc leaves out the Down arrow; --wrapper runs the binary
// under another program (an instruction counter, say), with the figures only indicative.
//
// Files by job: bench_options (the command line), runs (one run and the runs of a mode),
// frame_bytes (where a frame's bytes go), report (the tables); the pseudo-terminal itself
// and /proc are read by the test-support library the end-to-end tests use too.

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "bench_options.h"
#include "frame_bytes.h"
#include "measures.h"
#include "report.h"
#include "runs.h"

int main(int argc, char** argv) {
    using namespace bench;
    if (argc == 2 && argv[1] == floorFlag) {
        return BeFloor();
    }
    const Options options = ParseOptions(argc, argv);
    if (options.wrapper.empty() && access(options.binary.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "terminal_bench: %s is not an executable file\n",
                     options.binary.c_str());
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);

    const Summary ansi = options.sixteenColours ? MeasureMode(options, false) : Summary{};
    const Summary trueColour = options.trueColour ? MeasureMode(options, true) : Summary{};
    PrintTable(options, ansi, trueColour);
    Summary large;
    if (options.sixteenColours && options.largeColumns != 0 && !options.onlyEscape) {
        Options largeOptions = options;
        largeOptions.idleSeconds = 0;
        largeOptions.columns = options.largeColumns;
        largeOptions.rows = options.largeRows;
        large = MeasureMode(largeOptions, false);
        PrintLargeWindow(options, ansi, large);
    }
    // Opened at a topic, the page is the first frame; the Down arrow, any key there, goes
    // to the menu, where Esc leaves as in the other runs.
    Summary topic;
    if (options.sixteenColours && !options.topic.empty() && !options.onlyEscape) {
        Options topicOptions = options;
        topicOptions.idleSeconds = 0;
        topicOptions.arguments.push_back(options.topic);
        topic = MeasureMode(topicOptions, false);
        PrintTopicStart(options, ansi, topic);
    }

    if (!options.dumpDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.dumpDirectory, error);
        const std::array<std::pair<const char*, const Summary*>, 2> modes = {
            {{"16", &ansi}, {"truecolour", &trueColour}}};
        for (const auto& [suffix, summary] : modes) {
            if (!summary->firstRun) {
                continue;
            }
            Dump(options.dumpDirectory, std::string("first-frame-") + suffix,
                 summary->firstRun->firstFrame);
            Dump(options.dumpDirectory, std::string("down-frame-") + suffix,
                 summary->firstRun->downFrame);
            Dump(options.dumpDirectory, std::string("exit-") + suffix,
                 summary->firstRun->exitBytes);
        }
        std::printf("\nframes written to %s (.txt with escapes shown, .bin as sent)\n",
                    options.dumpDirectory.c_str());
    }
    const bool allRan = (!options.sixteenColours || ansi.runs == options.runs) &&
                        (!options.trueColour || trueColour.runs == options.runs) &&
                        (large.runs == 0 || large.runs == options.runs) &&
                        (topic.runs == 0 || topic.runs == options.runs);
    return allRan ? 0 : 1;
}
