#pragma once

#include <cstddef>

namespace process {

// The pool of temporary 128-byte text buffers. It starts with five and grows by one block
// whenever all are taken; a refused block ends the process through OutOfMemoryExit.
inline constexpr std::size_t textBufferSize = 128;

char* TakeTextBuffer();
void GiveTextBuffer(char* buffer);

}  // namespace process
