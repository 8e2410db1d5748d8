// Prints what the terminfo reader reads from each compiled entry file named on standard
// input, one path a line, for a test to hold against infocmp: the path, then bce, civis,
// ech, kmous and RGB or Tc as 0 or 1 and the number of colours, or "none" where the reader
// finds no entry.
//
// Usage: terminfo_dump < PATHS

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "terminal/terminfo.h"

int main() {
    std::string path;
    while (std::getline(std::cin, path)) {
        std::ifstream file(path, std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        const auto entry = terminal::ParseTerminfo(data);
        std::cout << path;
        if (!entry) {
            std::cout << " none\n";
            continue;
        }
        for (const bool flag :
             {entry->backgroundColourErase, entry->hidesCursor, entry->erasesCharacters,
              entry->reportsMouse, entry->directColour}) {
            std::cout << ' ' << (flag ? 1 : 0);
        }
        std::cout << ' ' << entry->colours << '\n';
    }
    return 0;
}
