/*
 * Prints the message, then aborts, running no destructors or exit handlers.
 */
#include "pc/fatal_error.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

void FatalError(const char* message) {
    std::fprintf(stderr, "lha-guide: %s\n", message);
    std::abort();
}

}  // namespace pc
