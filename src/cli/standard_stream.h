#pragma once

#include <string>
#include <string_view>

// The operating system's side of the command line's answers: standard output and standard
// error written to as they are (a terminal, a console, a file or a pipe). One source file per
// system implements it; nothing else in the command line calls the system to write.
namespace cli {

enum class StandardStream { output, error };

struct StreamWrite {
    bool written = false;  // all of the text went out
    std::string failure;   // otherwise why it did not, in words
};

// Writes all of the text: UTF-8 bytes as they are to a file, a pipe or a terminal, and as the
// same characters to a Windows console, whatever its code page.
StreamWrite WriteAll(StandardStream stream, std::string_view text);

// Whether the stream shows ANSI colour sequences as colours: a terminal, or a Windows console
// with its virtual-terminal processing on.
bool ShowsAnsiColour(StandardStream stream);

}  // namespace cli
