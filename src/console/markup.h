#pragma once

namespace console {

// Writes a text at the cursor, turning colour tags such as "<BRIGHT CYAN>" into colour
// changes. Only the first 128 characters, tags included, are taken.
void WriteMarkup(const char* text);

}  // namespace console
