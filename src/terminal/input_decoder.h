#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

// Turns the bytes a terminal sends into PC BIOS keystrokes and left-button mouse reports.
// Pure code: the host reads the terminal, feeds the bytes in, and tells the decoder when an
// escape sequence has been left incomplete for long enough (about 25 ms) to be a key.
namespace terminal {

// A mouse report in text cells, 1-based, column first.
struct MouseReport {
    int column = 0;
    int row = 0;
    bool leftDown = false;
};

struct InputEvent {
    // deviceAttributes: the terminal's answer to a primary device-attributes request
    // (CSI ? ... c), which the host uses as a fence; terminalType: its answer to a secondary
    // one (CSI > type ; version ; ... c), which names the terminal; deviceStatus: its answer
    // to a device status request (CSI 0 n, or CSI 3 n from one that finds itself faulty),
    // which says it has taken everything before the request. None is a key.
    enum class Kind : std::uint8_t {
        keystroke,
        mouse,
        deviceAttributes,
        terminalType,
        deviceStatus
    };
    Kind kind = Kind::keystroke;
    pc::Keystroke keystroke{};  // when kind is keystroke; never character 0 with scan 0
    MouseReport mouse{};        // when kind is mouse
    // When kind is terminalType: the answer's first parameter (83, 'S', is GNU screen; 84,
    // 'T', tmux; 41 xterm), or -1 when it has none that can be read.
    int terminalType = -1;
};

// The bytes of an incomplete sequence, kept between Feed calls.
struct InputDecoder {
    enum class State : std::uint8_t {
        ground,         // nothing pending
        escape,         // ESC
        csi,            // ESC [ (or 8-bit CSI) and its parameter and intermediate bytes
        linuxFunction,  // ESC [ [: the Linux console's F1-F5
        ss3,            // ESC O (or 8-bit SS3) and its parameter bytes
        string,         // ESC ], ESC P or ESC _: swallowed up to BEL or ESC backslash
        stringEscape,   // ESC inside a string: a backslash ends the string
        x10Mouse,       // ESC [ M, while reports are expected, and up to three raw report bytes
        utf8            // a multi-byte UTF-8 character
    };
    static constexpr int bodyCapacity = 32;

    State state = State::ground;
    // CSI and SS3: the bytes between the introducer and the final byte. Longer sequences are
    // still consumed to their final byte, then dropped, except a device-attributes answer.
    std::array<char, bodyCapacity> body{};
    std::uint8_t bodyLength = 0;
    bool bodyOverflow = false;
    // CSI or SS3 came as one 8-bit byte (9B, 8F), which no key sends on its own.
    bool eightBitIntroducer = false;
    // Strings: the introducer, and whether anything followed it.
    char stringIntroducer = 0;
    bool stringEmpty = true;
    // X10 mouse report bytes.
    std::array<std::uint8_t, 3> mouseBytes{};
    std::uint8_t mouseByteCount = 0;
    // UTF-8: the code point so far, the continuation bytes still due, the range the next one
    // must fall in, and whether an ESC came first (Alt with a non-ASCII key: no BIOS code).
    char32_t codePoint = 0;
    std::uint8_t continuationsDue = 0;
    std::uint8_t nextLow = 0x80;
    std::uint8_t nextHigh = 0xBF;
    bool altPrefix = false;
    // Mouse reports of any button: whether one was held at the last, and how many have come.
    // Dropping a sequence keeps them.
    bool mouseButtonHeld = false;
    std::uint32_t mouseReports = 0;
    // Set by the host: whether mouse reports may come, because it has asked for them or
    // stopped asking only a moment ago. Otherwise CSI M is an ordinary sequence (F1 on some
    // consoles) whose next bytes are keys, and an SGR report is dropped as unknown.
    bool reportsExpected = false;
};

// Decode bytes, appending the events they complete to out.
void Feed(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& out);

// An incomplete sequence waits for more bytes.
bool Pending(const InputDecoder& decoder);

// Whether what is pending may still be a key on its own (a lone Esc, Alt with "[" or "O",
// rxvt's Shift form; never 8-bit CSI or SS3), for which the host waits the short Esc timeout;
// a sequence clearly under way deserves a longer wait for the rest of its bytes before it is
// dropped.
bool PendingMayBeKey(const InputDecoder& decoder);

// Whether what is pending may be the first bytes of a device-attributes answer: ESC or
// ESC [. While the host still awaits one, these wait as long as a begun sequence does.
bool PendingMayBeAnswer(const InputDecoder& decoder);

// No byte came for the timeout while Pending: a lone ESC is the Esc key, ESC [ and ESC O are
// Alt+[ and Alt+O, ESC P and ESC ] are Alt+P and Alt+], rxvt's CSI n $ is its Shift key;
// anything else incomplete (8-bit CSI and SS3 alone among them) is dropped.
void Timeout(InputDecoder& decoder, std::vector<InputEvent>& out);

// The machine's mouse event for a report on a screen of columns by rows, the cell clamped to
// the screen first: a report beyond any screen lands on its edge, never wraps round onto it
// when it becomes pixels.
pc::MouseEvent MouseEventFor(const MouseReport& report, int columns, int rows);

// Drop an incomplete sequence, as when the program empties its type-ahead.
void Discard(InputDecoder& decoder);

}  // namespace terminal
