#pragma once

#include <string_view>

// Where the command line's answers go: standard output and standard error, as files.
namespace cli {

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

// Whether standard output shows ANSI colour: a terminal, or a console that takes escape
// sequences.
bool StandardOutputShowsColour();

// Writes all of the text to standard output and returns the exit status: success, or
// failure after one line on standard error naming why the write failed (a reader that went
// away, with SIGPIPE ignored, is one such failure).
int WriteOut(std::string_view text);

// One line on standard error, after the program's name.
void Complain(std::string_view message);

// A command line that makes no sense: what was wrong, where to look, and the exit status.
int ReportUsageError(std::string_view message);

}  // namespace cli
