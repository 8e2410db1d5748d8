#pragma once

// What the programs that stand in for a shell write for a test to read, and how it is read:
// the terminal's modes in the form of `stty -g`, bytes in hex, and files written whole and
// then renamed into place, so that a reader never sees half of one.

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace recorded_files {

inline std::string TerminalModes(int terminal = STDIN_FILENO) {
    termios modes{};
    if (tcgetattr(terminal, &modes) != 0) {
        return "no terminal\n";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%x:%x:%x:%x", modes.c_iflag, modes.c_oflag, modes.c_cflag,
                  modes.c_lflag);
    std::string line = text;
    for (const cc_t character : modes.c_cc) {
        std::snprintf(text, sizeof text, ":%x", character);
        line += text;
    }
    return line + "\n";
}

inline void Record(const std::string& directory, const std::string& name, const std::string& text) {
    const std::string path = directory + "/" + name;
    {
        std::ofstream file(path + ".new");
        file << text;
    }
    std::rename((path + ".new").c_str(), path.c_str());
}

inline std::optional<std::string> Read(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string Hex(std::string_view bytes) {
    std::string hex;
    for (const char byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        hex += pair;
    }
    return hex;
}

// How a child ended, as waitpid gave it: "exit N" or "signal N".
inline std::string EndOf(int status) {
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) + "\n"
                               : "exit " + std::to_string(WEXITSTATUS(status)) + "\n";
}

}  // namespace recorded_files
