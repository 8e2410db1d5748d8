/*
 * Turns the command line into an Options record in one pass from left to right, starting from the
 * defaults in the struct. An option the parser does not know, a missing value or a second path
 * ends the process through Usage, while numbers too low for --runs and --idle-seconds are raised
 * to their minimum. The check that a path was given needs the whole line, so it comes after the
 * loop.
 */
#include "bench_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace bench {

namespace {

[[noreturn]] void Usage() {
    std::fputs(
        "usage: terminal_bench [--runs N] [--idle-seconds S] [--mode 16|truecolour|both]\n"
        "                      [--dump-dir DIR] [--no-reply] [--only-esc]\n"
        "                      [--wrapper \"COMMAND ARGS\"] [--large-window WxH|0]\n"
        "                      [--topic TOPIC|'']\n"
        "                      PATH-TO-LHA-GUIDE\n",
        stderr);
    std::exit(2);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Moves i on to the next word, so the loop does not read the value as an option; a branch
        // must therefore call it just once.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
            }
            return argv[++i];
        };
        if (word == "--runs") {
            options.runs = std::max(1, std::atoi(value().c_str()));
        } else if (word == "--idle-seconds") {
            options.idleSeconds = std::max(0.0, std::atof(value().c_str()));
        } else if (word == "--dump-dir") {
            options.dumpDirectory = value();
        } else if (word == "--no-reply") {
            options.answerDeviceAttributes = false;
        } else if (word == "--only-esc") {
            options.onlyEscape = true;
        } else if (word == "--mode") {
            const std::string mode = value();
            options.sixteenColours = mode == "16" || mode == "both";
            options.trueColour = mode == "truecolour" || mode == "both";
            if (!options.sixteenColours && !options.trueColour) {
                Usage();
            }
        } else if (word == "--large-window") {
            const std::string size = value();
            unsigned wide = 0;
            unsigned high = 0;
            // The cap of 9999 lets both casts to unsigned short below keep the number. 0x25 and
            // 10000x25 end in the usage, while a plain 0 leaves both sides at 0.
            if (size != "0" && (std::sscanf(size.c_str(), "%ux%u", &wide, &high) != 2 ||
                                wide == 0 || high == 0 || wide > 9999 || high > 9999)) {
                Usage();
            }
            options.largeColumns = static_cast<unsigned short>(wide);
            options.largeRows = static_cast<unsigned short>(high);
        } else if (word == "--topic") {
            options.topic = value();
        } else if (word == "--wrapper") {
            std::istringstream words(value());
            // Splits at white space and knows no quotes: "nice -n 5" becomes three words.
            for (std::string part; words >> part;) {
                options.wrapper.push_back(part);
            }
        } else if (!word.empty() && word.front() == '-') {
            Usage();
        } else if (options.binary.empty()) {
            options.binary = word;
        } else {
            Usage();
        }
    }
    if (options.binary.empty()) {
        Usage();
    }
    if (options.binary.find('/') == std::string::npos) {
        options.binary = "./" + options.binary;  // a path, never a name looked up in PATH
    }
    return options;
}

}  // namespace bench
