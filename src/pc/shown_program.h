#pragma once

#include <string>
#include <string_view>

// What a host is told about the program it shows, by the composition root that puts the
// two together: a host chooses nothing about the program itself.
namespace pc {

struct ShownProgram {
    int columns = 0;  // the screen the program is laid out for
    int rows = 0;
    const char* name = "";  // how the host's own messages name the program
    // A note the host adds, in parentheses, after saying that the program's output goes to
    // no screen it can show, pointing to what still works there (for example, printing
    // instead); empty for none.
    const char* cannotShowHint = "";
    // What a host that stays on screen after the program ends says then, as a sentence
    // without its full stop, so that the host may add the exit code.
    const char* endedNotice = "";
};

// Whether a place of columns by rows (a terminal, a console window) holds the program's screen.
bool Fits(const ShownProgram& program, int columns, int rows);

// Why the program cannot be shown where its output goes: base, then the program's hint in
// parentheses when it has one.
std::string CannotShowReason(const ShownProgram& program, std::string_view base);

}  // namespace pc
