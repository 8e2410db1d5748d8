#pragma once

#include <array>
#include <cstddef>

#include "pc/code_page_437.h"

namespace guide {

// The guide's texts are written in the source as UTF-8, for a reader to see the block and
// box characters, and turned into code page 437 bytes while compiling: "░░▄"_cp437.
namespace guide_text {

template <std::size_t N>
struct Utf8Literal {
    char bytes[N];
    consteval Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

consteval unsigned char ToCp437(char32_t codePoint) {
    if (codePoint > 0 && codePoint < 0x80 && codePoint != 0x7F) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t byte = 0x80; byte < pc::codePage437.size(); ++byte) {
        if (pc::codePage437[byte] == codePoint) {
            return static_cast<unsigned char>(byte);
        }
    }
    throw "character not in code page 437";  // a compile-time error, never run
}

template <Utf8Literal text>
consteval auto Convert() {
    constexpr std::size_t capacity = sizeof(text.bytes);
    std::array<char, capacity> out{};
    std::size_t length = 0;
    for (std::size_t i = 0; i + 1 < capacity;) {
        const auto lead = static_cast<unsigned char>(text.bytes[i]);
        char32_t codePoint = lead;
        std::size_t size = 1;
        if (lead >= 0xF0) {
            codePoint = lead & 0x07u;
            size = 4;
        } else if (lead >= 0xE0) {
            codePoint = lead & 0x0Fu;
            size = 3;
        } else if (lead >= 0xC0) {
            codePoint = lead & 0x1Fu;
            size = 2;
        }
        for (std::size_t k = 1; k < size; ++k) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text.bytes[i + k]) & 0x3Fu);
        }
        out[length++] = static_cast<char>(ToCp437(codePoint));
        i += size;
    }
    return out;
}

template <Utf8Literal text>
inline constexpr auto converted = Convert<text>();

}  // namespace guide_text

template <guide_text::Utf8Literal text>
constexpr const char* operator""_cp437() {
    return guide_text::converted<text>.data();
}

}  // namespace guide
