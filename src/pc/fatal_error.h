#pragma once

namespace pc {

// A mistake in how the program is put together, such as a start-up step left out: says
// what is missing on standard error and aborts, so it is found at the first run.
[[noreturn]] void FatalError(const char* message);

}  // namespace pc
