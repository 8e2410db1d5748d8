#pragma once

#include <cstddef>
#include <cstdint>

// DOS memory and process services, and the character output to standard output.
namespace pc {

inline constexpr std::size_t paragraphBytes = 16;
// The memory the program may ask for beyond its own image: 64 KB, in paragraphs.
inline constexpr std::uint16_t conventionalParagraphs = 4096;

// Gives every block back and sets how many paragraphs later requests may take in all.
void ResetMemory(std::uint16_t freeParagraphs = conventionalParagraphs);

// Function 48h: a block of paragraphs × 16 bytes, 16-byte aligned, or nullptr when refused.
void* DosAllocate(std::uint16_t paragraphs);
std::uint16_t DosFreeParagraphs();

// Function 02h: one character to standard output through the teletype; TAB becomes spaces
// up to the next 8-column stop.
void DosWriteChar(std::uint8_t character);
// Function 40h on standard output: a NUL-terminated text, byte by byte.
void DosWriteText(const char* text);

// Function 4Ch: ends the process with an exit code.
[[noreturn]] void DosTerminate(std::uint8_t exitCode);

}  // namespace pc
