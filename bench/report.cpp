/*
 * Prints the benchmark's results as Markdown tables on standard output, from summaries that are
 * already computed. PrintTable walks the measures by index, pairs each with its row of label,
 * target and limit, and then breaks down the bytes of each mode's first run. The two comparisons
 * share PrintCompared, which divides the medians of one set of runs by those of another. A figure
 * that was not measured arrives as an empty optional, prints as a dash and gets no verdict.
 */
#include "report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frame_bytes.h"

namespace bench {

namespace {

// The target text is just printed and the limit is what Verdict compares, so a change to one needs
// the same change to the other.
struct Row {
    const char* label;
    const char* target;  // for 16 colours; empty when there is none
    double limit;        // met when the median is below it (or equal, when inclusive)
    bool inclusive;
    int decimals;
};

// Infinity marks a row without a target; Verdict and PrintCompared test for it by equality and
// leave the verdict empty.
constexpr double noLimit = std::numeric_limits<double>::infinity();

// Indexed by Measure, so the rows must keep the order of that enum: a row out of place would put
// its label and limit on another measure's figures. One row too few would still compile and leave
// a null label at the end.
constexpr std::array<Row, measureCount> rows = {{
    {"first frame: ms from fork to its end", "< 2 ms", 2, false, 2},
    {"first frame: bytes", "< 3600", 3600, false, 0},
    {"start-up: bytes until quiet", "", noLimit, false, 0},
    {"Down arrow: ms from key to end of frame", "", noLimit, false, 3},
    {"Down arrow: bytes of the frame", "< 160", 160, false, 0},
    {"idle: CPU ms (utime+stime ticks)", "0", 0, true, 0},
    {"idle: µs on a CPU (schedstat)", "", noLimit, false, 0},
    {"idle: wake-ups (voluntary ctx switches)", "0", 0, true, 0},
    {"idle: bytes written", "0", 0, true, 0},
    {"peak memory: VmHWM KB before exit", "< 3072 KB", 3072, false, 0},
    {"  of which now RssAnon KB", "", noLimit, false, 0},
    {"  of which now RssFile KB (libraries)", "", noLimit, false, 0},
    {"Esc: ms to the first byte written", "", noLimit, false, 2},
    {"Esc: ms to the restore bytes", "< 30 ms", 30, false, 2},
    {"Esc: ms to exit (waitpid)", "", noLimit, false, 2},
    {"exit: ms from ESC [ c request to exit", "", noLimit, false, 2},
    {"whole run: CPU ms (rusage at exit)", "", noLimit, false, 2},
    {"floor, empty C++ program: ms to a frame", "", noLimit, false, 2},
    {"floor, empty C++ program: VmHWM KB", "", noLimit, false, 0},
}};

void PrintBreakdown(const char* what, std::string_view bytes) {
    const Breakdown b = BreakDown(bytes);
    std::printf(
        "  %s, %zu bytes: text %zu (ASCII %zu, %zu characters in UTF-8 %zu), SGR %zu in %zu, "
        "cursor moves %zu in %zu, erases %zu, modes %zu, other %zu\n",
        what, bytes.size(), b.asciiText + b.utf8Text, b.asciiText, b.utf8Characters, b.utf8Text,
        b.sgrBytes, b.sgrCount, b.moveBytes, b.moveCount, b.eraseBytes, b.modeBytes, b.otherBytes);
}

std::string Figure(const std::optional<double>& value, int decimals) {
    if (!value) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

// Compares the unrounded median: 1.996 against a limit of 2 is met although it prints as 2.00. The
// idle rows need the inclusive form, since no count can fall below their limit of 0.
const char* Verdict(const Row& row, const std::optional<double>& median) {
    if (row.limit == noLimit || !median) {
        return "";
    }
    const bool met = row.inclusive ? *median <= row.limit : *median < row.limit;
    return met ? "met" : "MISSED";
}

}  // namespace

void PrintTable(const Options& options, const Summary& ansi, const Summary& trueColour) {
    std::printf("lha-guide in a %ux%u pty, TERM=%s, %d runs per mode, idle span %g s%s%s\n\n",
                options.columns, options.rows, termName, options.runs, options.idleSeconds,
                options.answerDeviceAttributes ? "" : ", ESC [ c left unanswered",
                options.wrapper.empty() ? "" : ", under a wrapper");
    std::printf("| %-42s | %9s | %9s | %9s | %9s | %-10s | %-6s |\n", "measure", "16c median",
                "16c worst", "24b median", "24b worst", "target", "16c");
    // The 44 dashes cover the 42 characters of the label column and the space on either side of
    // it.
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(44, '-').c_str(),
                "----------:", "----------:", "----------:", "----------:", "------------",
                "--------");
    for (std::size_t m = 0; m < measureCount; ++m) {
        const Row& row = rows[m];
        // A row that neither mode measured is left out, such as the idle ones when the idle span
        // is 0. If one mode has the figure, the other shows dashes.
        if (!ansi.median[m] && !trueColour.median[m]) {
            continue;
        }
        // Pad by characters, not bytes: one label holds a two-byte letter.
        std::string label = row.label;
        const auto characters = static_cast<std::size_t>(std::ranges::count_if(
            label, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        // The µs label has 29 characters in 30 bytes and gets 13 spaces, where printf's own
        // padding would count bytes and give 12. The test keeps the unsigned subtraction from
        // wrapping on a label longer than 42.
        label.append(characters < 42 ? 42 - characters : 0, ' ');
        std::printf("| %s | %9s | %9s | %9s | %9s | %-10s | %-6s |\n", label.c_str(),
                    Figure(ansi.median[m], row.decimals).c_str(),
                    Figure(ansi.worst[m], row.decimals).c_str(),
                    Figure(trueColour.median[m], row.decimals).c_str(),
                    Figure(trueColour.worst[m], row.decimals).c_str(), row.target,
                    Verdict(row, ansi.median[m]));
    }
    // The totals are completed runs, which can be fewer than the number asked for in the heading.
    std::printf("\nexit status 0: %d of %d runs (16 colours), %d of %d (true colour)\n",
                ansi.exitedZero, ansi.runs, trueColour.exitedZero, trueColour.runs);
    std::printf("\nwhere the bytes go (first run):\n");
    const std::array<std::pair<const char*, const Summary*>, 2> modes = {
        {{"16 colours", &ansi}, {"true colour", &trueColour}}};
    for (const auto& [name, summary] : modes) {
        if (!summary->firstRun) {
            continue;
        }
        const std::string first = std::string("first frame, ") + name;
        PrintBreakdown(first.c_str(), summary->firstRun->firstFrame);
        // Empty when the Down arrow was not sent or brought no complete frame.
        if (!summary->firstRun->downFrame.empty()) {
            const std::string down = std::string("Down frame, ") + name;
            PrintBreakdown(down.c_str(), summary->firstRun->downFrame);
        }
    }
}

namespace {

// A row of a table of one set of runs against another: the ratio of their medians.
struct Compared {
    const char* label;
    Measure measure;
    double limit;  // on the ratio; noLimit for none
    int decimals;
};

// The base is the reference and the other set is the one judged: the worst column and the verdict
// concern the other set.
template <std::size_t count>
void PrintCompared(const std::string& base, const std::string& other,
                   const std::array<Compared, count>& compared, const Summary& baseRuns,
                   const Summary& otherRuns) {
    std::printf("| %-34s | %9s | %9s | %9s | %9s | %-6s | %-6s |\n", "measure", base.c_str(),
                other.c_str(), "worst", "ratio", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(),
                "----------:", "----------:", "----------:", "----------:", "--------", "--------");
    for (const Compared& row : compared) {
        const auto& first = baseRuns.median[row.measure];
        const auto& second = otherRuns.median[row.measure];
        std::optional<double> ratio;
        // A base median of 0 gives no usable ratio, so such a row shows a dash and no verdict.
        if (first && second && *first > 0) {
            ratio = *second / *first;
        }
        char target[16] = "";
        if (row.limit != noLimit) {
            std::snprintf(target, sizeof target, "< %gx", row.limit);
        }
        // With a limit of 2, medians of 0.400 and 0.700 give 1.75 and "met", while 0.400 and 0.800
        // give exactly 2 and "MISSED".
        const char* verdict = row.limit == noLimit || !ratio ? ""
                              : *ratio < row.limit           ? "met"
                                                             : "MISSED";
        std::printf("| %-34s | %9s | %9s | %9s | %9s | %-6s | %-6s |\n", row.label,
                    Figure(first, row.decimals).c_str(), Figure(second, row.decimals).c_str(),
                    Figure(otherRuns.worst[row.measure], row.decimals).c_str(),
                    Figure(ratio, 2).c_str(), target, verdict);
    }
}

}  // namespace

// The Down arrow and peak memory in the large window against 80x25, 16 colours.
void PrintLargeWindow(const Options& options, const Summary& small, const Summary& large) {
    std::printf("\nwindow size, 16 colours, %d runs:\n\n", options.runs);
    constexpr std::array<Compared, 4> compared = {{
        {"first frame: bytes", firstFrameBytes, noLimit, 0},
        {"Down arrow: ms from key to end", downTime, 2, 3},
        {"Down arrow: bytes of the frame", downBytes, noLimit, 0},
        {"peak memory: VmHWM KB", peakMemory, 1.5, 0},
    }};
    // The size heads a column nine characters wide; the command line's bound of 9999 a side lets
    // even 9999x9999 fit.
    PrintCompared("80x25",
                  std::to_string(options.largeColumns) + "x" + std::to_string(options.largeRows),
                  compared, small, large);
}

void PrintTopicStart(const Options& options, const Summary& title, const Summary& topic) {
    std::printf("\nopened at a topic (lha-guide %s), 16 colours, %d runs:\n\n",
                options.topic.c_str(), options.runs);
    // The page's frame, not the title's: its bytes differ, but it comes as soon.
    constexpr std::array<Compared, 4> compared = {{
        {"first frame: ms from fork to end", firstFrameTime, 1.1, 2},
        {"first frame: bytes", firstFrameBytes, noLimit, 0},
        {"start-up: bytes until quiet", startupBytes, noLimit, 0},
        {"peak memory: VmHWM KB", peakMemory, noLimit, 0},
    }};
    // The title start is the base, so a ratio above 1 means that the topic start took more. The
    // limit of 1.1 leaves the first frame less than a tenth of extra time.
    PrintCompared("title", "topic", compared, title, topic);
}

}  // namespace bench
