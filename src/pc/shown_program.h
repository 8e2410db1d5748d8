#pragma once

// What a host is told about the program it shows, by the composition root that puts the
// two together: a host chooses nothing about the program itself.
namespace pc {

struct ShownProgram {
    int columns = 80;  // the screen the program is laid out for
    int rows = 25;
    const char* name = "";  // how the host's own messages name the program
    // A line the host adds after saying why the program cannot be shown there, pointing to
    // what still works (for example, printing instead); empty for none.
    const char* cannotShowHint = "";
    // What a host that stays on screen after the program ends says then, as a sentence
    // without its full stop, so that the host may add the exit code.
    const char* endedNotice = "";
};

}  // namespace pc
