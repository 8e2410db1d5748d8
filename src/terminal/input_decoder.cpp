#include "terminal/input_decoder.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "pc/control_bytes.h"
#include "pc/key_codes.h"

namespace terminal {
namespace {

using State = InputDecoder::State;
using pc::AltScan;
using pc::ExtendedKey;
using pc::functionKeys;
using pc::keyBackTab;
using pc::keyDelete;
using pc::keyDown;
using pc::keyEnd;
using pc::keyHome;
using pc::keyInsert;
using pc::keyLeft;
using pc::keyPageDown;
using pc::keyPageUp;
using pc::keyRight;
using pc::keyUp;
using pc::scanCodes;

// The keypad in application mode sends ESC O j to ESC O y for these characters.
constexpr std::string_view keypadCharacters = "*+,-./0123456789";
constexpr std::array<std::uint8_t, 16> keypadScanCodes = {
    0x37, 0x4E, 0x33, 0x4A, 0x53, 0x35, 0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49,
};

// A terminal in 8-bit mode sends CSI and SS3 as one byte each. Alone, neither can be UTF-8
// (both are continuation bytes), so outside a character they are these controls.
constexpr std::uint8_t eightBitCsi = 0x9B;
constexpr std::uint8_t eightBitSs3 = 0x8F;

constexpr unsigned shiftBit = 1;
constexpr unsigned altBit = 2;
constexpr unsigned ctrlBit = 4;

void PushKey(std::vector<InputEvent>& out, std::uint8_t character, std::uint8_t scan) {
    if (character == 0 && scan == 0) {
        return;  // no such key
    }
    InputEvent event;
    event.kind = InputEvent::Kind::keystroke;
    event.keystroke = {character, scan};
    out.push_back(event);
}

void PushMouse(std::vector<InputEvent>& out, int column, int row, bool leftDown) {
    InputEvent event;
    event.kind = InputEvent::Kind::mouse;
    event.mouse = {column, row, leftDown};
    out.push_back(event);
}

void PushExtended(std::vector<InputEvent>& out, const ExtendedKey* key, unsigned modifiers) {
    if (key == nullptr) {
        return;
    }
    PushKey(out, 0,
            pc::ExtendedScan(*key, {(modifiers & shiftBit) != 0, (modifiers & ctrlBit) != 0,
                                    (modifiers & altBit) != 0}));
}

const ExtendedKey* LetterKey(char final) {
    switch (final) {
        case 'A':
            return &keyUp;
        case 'B':
            return &keyDown;
        case 'C':
            return &keyRight;
        case 'D':
            return &keyLeft;
        case 'H':
            return &keyHome;
        case 'F':
            return &keyEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return &functionKeys[static_cast<std::size_t>(final - 'P')];
        default:
            return nullptr;
    }
}

// rxvt's lower-case arrow finals: CSI a-d with Shift, ESC O a-d with Ctrl.
const ExtendedKey* RxvtArrow(char final) {
    switch (final) {
        case 'a':
            return &keyUp;
        case 'b':
            return &keyDown;
        case 'c':
            return &keyRight;
        case 'd':
            return &keyLeft;
        default:
            return nullptr;
    }
}

// The key of CSI n ~ (also rxvt's CSI n ^, $ and @).
const ExtendedKey* TildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return &keyHome;
        case 2:
            return &keyInsert;
        case 3:
            return &keyDelete;
        case 4:
        case 8:
            return &keyEnd;
        case 5:
            return &keyPageUp;
        case 6:
            return &keyPageDown;
        default:
            break;
    }
    if (n >= 11 && n <= 15) {
        return &functionKeys[static_cast<std::size_t>(n - 11)];
    }
    if (n >= 17 && n <= 21) {
        return &functionKeys[static_cast<std::size_t>(n - 12)];
    }
    if (n == 23 || n == 24) {
        return &functionKeys[static_cast<std::size_t>(n - 13)];
    }
    return nullptr;
}

constexpr int missing = -1;

struct Parameters {
    std::array<int, 4> values{missing, missing, missing, missing};
    std::size_t count = 0;
};

// Decimal parameters separated by ';', saturating at 65535. Fails for anything else in the
// text: private markers, intermediate bytes, sub-parameters, too many parameters.
std::optional<Parameters> ParseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) {
        return parameters;
    }
    int value = missing;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ';';
        if (c == ';') {
            if (parameters.count == parameters.values.size()) {
                return std::nullopt;
            }
            parameters.values[parameters.count++] = value;
            value = missing;
        } else if (c >= '0' && c <= '9') {
            value = std::min(std::max(value, 0) * 10 + (c - '0'), 65535);
        } else {
            return std::nullopt;
        }
    }
    return parameters;
}

// xterm's modifier parameter is 1 plus a mask: Shift 1, Alt 2, Ctrl 4, Meta 8. Meta counts
// as Alt; higher bits (lock keys, Super) do not matter here.
std::optional<unsigned> ModifierBits(int parameter) {
    if (parameter < 1) {
        return std::nullopt;
    }
    const auto mask = static_cast<unsigned>(parameter - 1);
    return (mask & (shiftBit | altBit | ctrlBit)) | ((mask & 8U) != 0 ? altBit : 0U);
}

// The parameters of CSI 1;m X: none, a lone 1, or 1 (which may be left out) and a modifier.
std::optional<unsigned> LetterModifiers(const Parameters& parameters) {
    const bool firstIsOne = parameters.values[0] == missing || parameters.values[0] == 1;
    if (parameters.count == 0 || (parameters.count == 1 && firstIsOne)) {
        return 0U;
    }
    if (parameters.count == 2 && firstIsOne) {
        return ModifierBits(parameters.values[1]);
    }
    return std::nullopt;
}

// Modifier keys held during a mouse report (Shift 4, Meta 8, Ctrl 16) do not matter.
constexpr unsigned mouseModifierBits = 4U | 8U | 16U;
constexpr unsigned mouseMotionBit = 32U;

// Reports a left press, a drag with the left button held, or its release; nothing for
// other buttons, the wheel, or motion without a button.
void PushLeftButton(std::vector<InputEvent>& out, unsigned code, bool release, int column,
                    int row) {
    const unsigned button = code & ~mouseModifierBits;
    if (column < 1 || row < 1) {
        return;
    }
    if (!release && (button == 0 || button == mouseMotionBit)) {
        PushMouse(out, column, row, true);
    } else if (release && button == 0) {
        PushMouse(out, column, row, false);
    }
}

// Any mouse report, whatever its button: with a button held, reports stream in.
constexpr unsigned mouseWheelBit = 64U;
constexpr unsigned mouseNoButton = 3U;

void NoteMouseReport(InputDecoder& decoder, unsigned code, bool release) {
    ++decoder.mouseReports;
    decoder.mouseButtonHeld =
        !release && (code & mouseWheelBit) == 0 && (code & mouseNoButton) != mouseNoButton;
}

// CSI < b ; x ; y M for a press or motion, m for a release.
void FinishSgrMouse(InputDecoder& decoder, std::string_view text, bool release,
                    std::vector<InputEvent>& out) {
    // The button is read on its own: even a report dropped below shows reports streaming in.
    unsigned code = mouseNoButton;  // when the button cannot be read
    std::from_chars(text.data(), text.data() + text.size(), code);
    NoteMouseReport(decoder, code, release);
    const std::optional<Parameters> parameters = ParseParameters(text);
    if (!parameters || parameters->count != 3 || parameters->values[0] == missing) {
        return;
    }
    PushLeftButton(out, static_cast<unsigned>(parameters->values[0]), release,
                   parameters->values[1], parameters->values[2]);
}

// CSI M and three bytes: button + 32, column + 32, row + 32. Button code 3 is a release,
// which does not say of which button.
void FinishX10Mouse(InputDecoder& decoder, std::vector<InputEvent>& out) {
    const std::array<std::uint8_t, 3>& bytes = decoder.mouseBytes;
    const unsigned code = bytes[0] - 32U;
    NoteMouseReport(decoder, code, (code & mouseNoButton) == mouseNoButton);
    if (bytes[0] < 32) {
        return;
    }
    const bool release = (code & ~mouseModifierBits) == 3;
    PushLeftButton(out, release ? code & ~3U : code, release, bytes[1] - 32, bytes[2] - 32);
}

std::string_view Body(const InputDecoder& decoder) {
    return {decoder.body.data(), decoder.bodyLength};
}

// CSI, its body (parameter and intermediate bytes), and the final byte.
void FinishCsi(InputDecoder& decoder, std::string_view body, char final,
               std::vector<InputEvent>& out) {
    if (!body.empty() && body.front() == '<') {
        if ((final == 'M' || final == 'm') && decoder.reportsExpected) {
            FinishSgrMouse(decoder, body.substr(1), final == 'm', out);
        }
        return;
    }
    if (!body.empty() && body.front() == '?' && final == 'c') {
        InputEvent event;
        event.kind = InputEvent::Kind::deviceAttributes;
        out.push_back(event);
        return;
    }
    if (!body.empty() && body.front() == '>' && final == 'c') {
        InputEvent event;
        event.kind = InputEvent::Kind::terminalType;
        if (const auto parameters = ParseParameters(body.substr(1)); parameters) {
            event.terminalType = parameters->values[0];
        }
        out.push_back(event);
        return;
    }
    if (final == 'n' && (body == "0" || body == "3")) {
        InputEvent event;
        event.kind = InputEvent::Kind::deviceStatus;
        out.push_back(event);
        return;
    }
    const std::optional<Parameters> parameters = ParseParameters(body);
    if (!parameters) {
        return;  // private markers (replies), intermediates, sub-parameters
    }
    const std::size_t count = parameters->count;
    const int first = parameters->values[0];
    switch (final) {
        case '~':
            if (count == 1) {
                PushExtended(out, TildeKey(first), 0);
            } else if (count == 2) {
                if (const auto modifiers = ModifierBits(parameters->values[1])) {
                    PushExtended(out, TildeKey(first), *modifiers);
                }
            }
            return;
        case '^':
        case '$':
        case '@':
            if (count == 1) {
                const unsigned modifiers = final == '^'   ? ctrlBit
                                           : final == '$' ? shiftBit
                                                          : ctrlBit | shiftBit;
                PushExtended(out, TildeKey(first), modifiers);
            }
            return;
        case 'Z':
            if (const auto modifiers = LetterModifiers(*parameters)) {
                PushExtended(out, &keyBackTab, *modifiers | shiftBit);
            }
            return;
        default:
            break;
    }
    if (const ExtendedKey* arrow = RxvtArrow(final)) {
        if (count == 0) {
            PushExtended(out, arrow, shiftBit);
        }
        return;
    }
    const std::optional<unsigned> modifiers = LetterModifiers(*parameters);
    // A cursor position report, CSI row ; column R, looks like a modified F3 when the row is
    // 1. xterm never sends modifier 1, so column 1 at least is told apart as a report.
    if (final == 'R' && count == 2 && modifiers == 0U) {
        return;
    }
    if (modifiers) {
        PushExtended(out, LetterKey(final), *modifiers);
    }
}

// A device-attributes answer, CSI ? ... c or CSI > ... c. The host counts the answers it
// asked for, so one is never dropped for its length (a terminal with many features lists
// them all): it is taken with its body cut at the capacity.
bool IsDeviceAnswer(std::string_view body, std::uint8_t final) {
    return final == 'c' && !body.empty() && (body.front() == '?' || body.front() == '>');
}

// rxvt sends Shift with Home, Ins, F11 and the like as CSI n $. Elsewhere '$' is an
// intermediate byte, so such a sequence is a key only when no final byte follows.
bool RxvtShiftPending(const InputDecoder& decoder) {
    const std::string_view body = Body(decoder);
    return !decoder.bodyOverflow && body.size() >= 2 && body.back() == '$' &&
           body.find_first_not_of("0123456789") == body.size() - 1;
}

void FinishRxvtShift(InputDecoder& decoder, std::vector<InputEvent>& out) {
    FinishCsi(decoder, Body(decoder).substr(0, decoder.bodyLength - 1U), '$', out);
}

void FinishSs3(const InputDecoder& decoder, char final, std::vector<InputEvent>& out) {
    if (decoder.bodyOverflow) {
        return;
    }
    const std::optional<Parameters> parameters = ParseParameters(Body(decoder));
    if (!parameters) {
        return;
    }
    // Old xterm puts the modifier alone: ESC O 5 A; newer ones ESC O 1;5 A.
    std::optional<unsigned> modifiers = 0U;
    if (parameters->count == 1) {
        modifiers = ModifierBits(parameters->values[0]);
    } else if (parameters->count > 1) {
        modifiers = LetterModifiers(*parameters);
    }
    if (!modifiers) {
        return;
    }
    if (const ExtendedKey* arrow = RxvtArrow(final)) {
        PushExtended(out, arrow, *modifiers | ctrlBit);
    } else if (const ExtendedKey* key = LetterKey(final)) {
        PushExtended(out, key, *modifiers);
    } else if (final == 'M') {
        PushKey(out, '\r', scanCodes['\r']);
    } else if (final >= 'j' && final <= 'y') {
        const auto index = static_cast<std::size_t>(final - 'j');
        PushKey(out, static_cast<std::uint8_t>(keypadCharacters[index]), keypadScanCodes[index]);
    }
}

void PushCodePoint(char32_t codePoint, std::vector<InputEvent>& out) {
    if (const std::uint8_t character = pc::CharacterForCodePoint(codePoint); character != 0) {
        PushKey(out, character, 0);
    }
}

void BeginBody(InputDecoder& decoder, State state, bool eightBit) {
    decoder.state = state;
    decoder.eightBitIntroducer = eightBit;
    decoder.bodyLength = 0;
    decoder.bodyOverflow = false;
}

void AppendBody(InputDecoder& decoder, std::uint8_t byte) {
    if (decoder.bodyLength < decoder.body.size()) {
        decoder.body[decoder.bodyLength++] = static_cast<char>(byte);
    } else {
        decoder.bodyOverflow = true;
    }
}

// A lead byte begins a character; anything else (a continuation byte, the overlong leads C0
// and C1, F5 to FF) is dropped. The ranges of the first continuation byte exclude overlong forms,
// surrogates and code points beyond U+10FFFF.
void BeginUtf8(InputDecoder& decoder, std::uint8_t byte, bool altPrefix) {
    decoder.altPrefix = altPrefix;
    decoder.nextLow = 0x80;
    decoder.nextHigh = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        decoder.continuationsDue = 1;
        decoder.codePoint = byte & 0x1FU;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        decoder.continuationsDue = 2;
        decoder.codePoint = byte & 0x0FU;
        decoder.nextLow = byte == 0xE0 ? 0xA0 : 0x80;
        decoder.nextHigh = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        decoder.continuationsDue = 3;
        decoder.codePoint = byte & 0x07U;
        decoder.nextLow = byte == 0xF0 ? 0x90 : 0x80;
        decoder.nextHigh = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        return;
    }
    decoder.state = State::utf8;
}

bool IsControl(std::uint8_t byte) {
    return byte < 0x20 || byte == pc::control::del;
}

void StepGround(InputDecoder& decoder, std::uint8_t byte, std::vector<InputEvent>& out) {
    if (byte == pc::control::escape) {
        decoder.state = State::escape;
    } else if (byte == eightBitCsi) {
        BeginBody(decoder, State::csi, true);
    } else if (byte == eightBitSs3) {
        BeginBody(decoder, State::ss3, true);
    } else if (byte >= 0x80) {
        BeginUtf8(decoder, byte, false);
    } else if (byte == 0) {
        PushKey(out, 0, scanCodes[0]);  // Ctrl+Space
    } else if (byte == pc::control::del) {
        PushKey(out, pc::control::backspace, scanCodes[pc::control::del]);  // Backspace
    } else {
        PushKey(out, byte, scanCodes[byte]);
    }
}

void StepEscape(InputDecoder& decoder, std::uint8_t byte, std::vector<InputEvent>& out) {
    switch (byte) {
        case pc::control::escape:
            PushKey(out, pc::control::escape,
                    scanCodes[pc::control::escape]);  // the second ESC starts afresh
            return;
        case '[':
            BeginBody(decoder, State::csi, false);
            return;
        case 'O':
            BeginBody(decoder, State::ss3, false);
            return;
        case ']':
        case 'P':
        case '_':
            decoder.state = State::string;
            decoder.stringIntroducer = static_cast<char>(byte);
            decoder.stringEmpty = true;
            return;
        default:
            break;
    }
    decoder.state = State::ground;
    if (byte >= 0x80) {
        BeginUtf8(decoder, byte, true);
    } else {
        PushKey(out, 0, AltScan(byte));
    }
}

// Handles one byte in the current state. Returns false when the byte cannot belong to the
// pending sequence: the sequence has been dropped and the byte must be handled again.
bool Step(InputDecoder& decoder, std::uint8_t byte, std::vector<InputEvent>& out) {
    switch (decoder.state) {
        case State::ground:
            StepGround(decoder, byte, out);
            return true;
        case State::escape:
            StepEscape(decoder, byte, out);
            return true;
        case State::csi:
            if (IsControl(byte) || byte >= 0x80) {
                if (RxvtShiftPending(decoder)) {
                    FinishRxvtShift(decoder, out);
                }
                decoder.state = State::ground;
                return false;
            }
            if (byte < 0x40) {
                AppendBody(decoder, byte);
                return true;
            }
            decoder.state = State::ground;
            if (decoder.bodyLength == 0 && byte == '[') {
                decoder.state = State::linuxFunction;
            } else if (decoder.bodyLength == 0 && byte == 'M' && decoder.reportsExpected) {
                decoder.state = State::x10Mouse;
                decoder.mouseByteCount = 0;
            } else if (!decoder.bodyOverflow || IsDeviceAnswer(Body(decoder), byte)) {
                FinishCsi(decoder, Body(decoder), static_cast<char>(byte), out);
            }
            return true;
        case State::linuxFunction:
            decoder.state = State::ground;
            if (IsControl(byte) || byte >= 0x80) {
                return false;
            }
            if (byte >= 'A' && byte <= 'E') {
                PushExtended(out, &functionKeys[static_cast<std::size_t>(byte - 'A')], 0);
            }
            return true;
        case State::ss3:
            if (IsControl(byte) || byte >= 0x80) {
                decoder.state = State::ground;
                return false;
            }
            if (byte >= 0x30 && byte < 0x40) {
                AppendBody(decoder, byte);
            } else {
                decoder.state = State::ground;
                FinishSs3(decoder, static_cast<char>(byte), out);
            }
            return true;
        case State::string:
            if (byte == pc::control::bell || byte == pc::control::cancel ||
                byte == pc::control::substitute) {
                decoder.state = State::ground;
            } else if (byte == pc::control::escape) {
                decoder.state = State::stringEscape;
            } else {
                decoder.stringEmpty = false;
            }
            return true;
        case State::stringEscape:
            if (byte == '\\') {
                decoder.state = State::ground;
                return true;
            }
            decoder.state = State::escape;  // ESC without a backslash begins a new sequence
            return false;
        case State::x10Mouse:
            decoder.mouseBytes[decoder.mouseByteCount++] = byte;
            if (decoder.mouseByteCount == decoder.mouseBytes.size()) {
                decoder.state = State::ground;
                FinishX10Mouse(decoder, out);
            }
            return true;
        case State::utf8:
            if (byte < decoder.nextLow || byte > decoder.nextHigh) {
                decoder.state = State::ground;
                return false;
            }
            decoder.codePoint = (decoder.codePoint << 6) | (byte & 0x3FU);
            decoder.nextLow = 0x80;
            decoder.nextHigh = 0xBF;
            if (--decoder.continuationsDue == 0) {
                decoder.state = State::ground;
                if (!decoder.altPrefix) {
                    PushCodePoint(decoder.codePoint, out);
                }
            }
            return true;
    }
    return true;
}

}  // namespace

void Feed(InputDecoder& decoder, std::string_view bytes, std::vector<InputEvent>& out) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        while (!Step(decoder, byte, out)) {
        }
    }
}

bool Pending(const InputDecoder& decoder) {
    return decoder.state != State::ground;
}

bool PendingMayBeKey(const InputDecoder& decoder) {
    switch (decoder.state) {
        case State::escape:
            return true;
        case State::csi:
            return (decoder.bodyLength == 0 && !decoder.eightBitIntroducer) ||
                   RxvtShiftPending(decoder);
        case State::ss3:
            return decoder.bodyLength == 0 && !decoder.eightBitIntroducer;
        case State::string:
            return decoder.stringEmpty;
        default:
            return false;
    }
}

bool PendingMayBeAnswer(const InputDecoder& decoder) {
    return decoder.state == State::escape ||
           (decoder.state == State::csi && decoder.bodyLength == 0);
}

void Timeout(InputDecoder& decoder, std::vector<InputEvent>& out) {
    switch (decoder.state) {
        case State::escape:
            PushKey(out, pc::control::escape, scanCodes[pc::control::escape]);
            break;
        // ESC and a byte that might have begun a longer sequence: the user typed Alt+that.
        case State::csi:
            if (decoder.bodyLength == 0 && !decoder.eightBitIntroducer) {
                PushKey(out, 0, AltScan('['));
            } else if (RxvtShiftPending(decoder)) {
                FinishRxvtShift(decoder, out);
            }
            break;
        case State::ss3:
            if (decoder.bodyLength == 0 && !decoder.eightBitIntroducer) {
                PushKey(out, 0, AltScan('O'));
            }
            break;
        case State::string:
            if (decoder.stringEmpty) {
                PushKey(out, 0, AltScan(static_cast<std::uint8_t>(decoder.stringIntroducer)));
            }
            break;
        default:
            break;
    }
    Discard(decoder);
}

pc::MouseEvent MouseEventFor(const MouseReport& report, int columns, int rows) {
    return pc::MouseEventAtCell(std::clamp(report.column, 1, std::max(columns, 1)),
                                std::clamp(report.row, 1, std::max(rows, 1)), report.leftDown);
}

void Discard(InputDecoder& decoder) {
    InputDecoder fresh;
    fresh.mouseButtonHeld = decoder.mouseButtonHeld;
    fresh.mouseReports = decoder.mouseReports;
    fresh.reportsExpected = decoder.reportsExpected;
    decoder = fresh;
}

}  // namespace terminal
