/*
 * Checks how terminal input bytes become key, mouse and answer events, with a table of fixed
 * streams first and random streams at the end. Events are turned into text before they are
 * compared, so an expectation reads as a short line such as "00/48 'x'". The decoder keeps an
 * unfinished sequence between calls, so each run starts with a new decoder. The rule tested
 * throughout is that cutting a stream into several Feed calls changes nothing, while a Timeout
 * does: it settles what is still waiting. Smaller tests cover the clamping of mouse cells,
 * Discard, and what a waiting sequence may still become.
 */
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "named_cases.h"
#include "pc/control_bytes.h"

namespace {

using terminal::InputDecoder;
using terminal::InputEvent;
using namespace std::string_literals;

// Events as text: "00/48" is character and scan code, "'a'" a printable key and "82" a
// code page 437 key (the program uses only the character of those), "down@10,5" a report.
std::string Describe(const std::vector<InputEvent>& events) {
    // No events give an empty string, which is how a case says that its bytes are swallowed.
    std::string text;
    for (const InputEvent& event : events) {
        // The longest token is a mouse report: "down@", two 32-bit numbers of up to 11 characters
        // and a comma come to 28, plus the terminator.
        char token[32];
        // The keystroke is read whatever the kind, but only the last three branches, reached when
        // no other kind matched, use it.
        const pc::Keystroke key = event.keystroke;
        if (event.kind == InputEvent::Kind::deviceAttributes) {
            std::snprintf(token, sizeof token, "answer");
        } else if (event.kind == InputEvent::Kind::deviceStatus) {
            std::snprintf(token, sizeof token, "status");
        } else if (event.kind == InputEvent::Kind::terminalType) {
            std::snprintf(token, sizeof token, "type %d", event.terminalType);
        } else if (event.kind == InputEvent::Kind::mouse) {
            std::snprintf(token, sizeof token, "%s@%d,%d", event.mouse.leftDown ? "down" : "up",
                          event.mouse.column, event.mouse.row);
        } else if (key.character >= 0x20 && key.character < 0x7F) {
            // The scan code is left out here, so a case with a printable key says nothing about
            // its scan code.
            std::snprintf(token, sizeof token, "'%c'", key.character);
        } else if (key.character >= 0x80) {
            std::snprintf(token, sizeof token, "%02X", key.character);
        } else {
            // Control characters, extended keys (character 00) and 7F end up here. Up is 00/48,
            // and Enter, whose character is 0D, is 0D/1C.
            std::snprintf(token, sizeof token, "%02X/%02X", key.character, key.scan);
        }
        // No token is empty, so the text is empty only before the first one, and single spaces
        // stand between tokens with none at either end.
        text += (text.empty() ? "" : " ") + std::string(token);
    }
    return text;
}

// What one run of Decode leaves: the events as text, and whether the decoder still holds an
// unfinished sequence after the last segment.
struct Result {
    std::string events;
    bool pending = false;
};

// Whether the host has asked for mouse reports (or stopped asking only a moment ago).
enum class Reporting : bool { off, on };

// The flag is set before the first byte, because it decides how CSI M is read: with reports on,
// the three bytes after it belong to a mouse report, with reports off they come out as keys.
InputDecoder Decoder(Reporting reporting) {
    InputDecoder decoder;
    decoder.reportsExpected = reporting == Reporting::on;
    return decoder;
}

// Feeds the segments in turn with a Timeout between consecutive ones, and cuts the stream
// into separate Feed calls at the given positions (ascending, counted over all segments).
Result Decode(const std::vector<std::string>& segments, const std::vector<std::size_t>& cuts,
              Reporting reporting) {
    InputDecoder decoder = Decoder(reporting);
    std::vector<InputEvent> events;
    // Bytes in the segments before the current one; taking it from a cut gives the position within
    // this segment.
    std::size_t offset = 0;
    // Runs on across segments and never goes back, which is why the cuts must ascend: a smaller
    // cut after a larger one would make the unsigned length below wrap round.
    auto cut = cuts.begin();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // No Timeout comes after the last segment, so a case that wants one at the end adds an
        // empty segment, as {"\033", ""} does.
        if (i > 0) {
            terminal::Timeout(decoder, events);
        }
        // The view takes its length from the std::string, so a NUL byte, as in CtrlSpace, is fed
        // like any other.
        const std::string_view segment = segments[i];
        std::size_t done = 0;
        // With segments of 2 and 3 bytes and a cut at 3, the first segment is fed whole (3 < 2
        // fails); in the second, 3 - 2 - 0 = 1 byte is fed, then the other two. A cut at 2, on the
        // boundary, belongs to the second segment and makes an empty Feed after the Timeout.
        for (; cut != cuts.end() && *cut < offset + segment.size(); ++cut) {
            terminal::Feed(decoder, segment.substr(done, *cut - offset - done), events);
            done = *cut - offset;
        }
        // What follows the last cut, or the whole segment when no cut falls in it.
        terminal::Feed(decoder, segment.substr(done), events);
        offset += segment.size();
    }
    return {Describe(events), terminal::Pending(decoder)};
}

// One row of the table. The rows are filled in by position, so a row that sets the reporting must
// give pending first, even when it is false.
struct Case {
    const char* name;
    std::vector<std::string> segments;  // a Timeout comes between consecutive segments
    std::string expected;
    bool pending = false;
    Reporting reporting = Reporting::on;
};

// When pending is true, expected holds only the events that came before the waiting bytes.
// Literals are split after some hexadecimal escapes because such an escape takes in every
// hexadecimal digit that follows: "\x9b" and "A" written together would be one number. An octal
// escape stops after three digits, so "\0331" is Esc and '1'. The s suffix keeps a NUL, or lets
// strings be joined with +.
const std::vector<Case> cases = {
    // Ordinary keys and control characters.
    {"Printable", {"aZ~ 5"}, "'a' 'Z' '~' ' ' '5'"},
    {"EnterCtrlEnterTab", {"\r\n\t"}, "0D/1C 0A/1C 09/0F"},
    {"BackspaceAsDELAndBS", {"\177\010"}, "08/0E 08/0E"},
    {"CtrlLetters", {"\001\032\003"}, "01/1E 1A/2C 03/2E"},
    {"CtrlSpace", {"\0"s}, "00/03"},
    // UTF-8 to code page 437; characters it lacks and invalid bytes are dropped.
    {"CodePage437Characters",
     {"\xc3\xa9\xe2\x96\x91\xc2\xa0\xc2\xb7\xe2\x88\x99"},
     "82 B0 FF FA F9"},
    {"CharactersOutsideCodePage437", {"\xe2\x82\xac\xf0\x9f\x98\x80\xe2\x98\xba"}, ""},
    {"InvalidUtf8", {"\x80\xc0\xaf\xed\xa0\x80\xf5\xff"}, ""},
    {"TruncatedUtf8ThenASCII", {"\xc3x\xe2\x96y"}, "'x' 'y'"},
    {"IncompleteUtf8Waits", {"\xe2\x96"}, "", true},
    {"IncompleteUtf8AtTheTimeout", {"\xe2\x96", "x"}, "'x'"},
    // Esc, and Esc followed by a key within the timeout: Alt.
    {"EscAloneWaits", {"\033"}, "", true},
    {"EscAtTheTimeout", {"\033", ""}, "1B/01"},
    {"EscTimeoutThenText", {"\033", "[A"}, "1B/01 '[' 'A'"},
    {"EscEsc", {"\033\033", ""}, "1B/01 1B/01"},
    {"EscThenAnArrow", {"\033\033[A"}, "1B/01 00/48"},
    {"AltLettersEitherCase", {"\033q\033Q\033p\033m\033z"}, "00/10 00/10 00/19 00/32 00/2C"},
    {"AltDigitsMinusEquals", {"\0331\0339\0330\033-\033="}, "00/78 00/80 00/81 00/82 00/83"},
    {"AltPunctuationWithBIOSCodes",
     {"\033;\033'\033`\033\\\033,\033.\033/"},
     "00/27 00/28 00/29 00/2B 00/33 00/34 00/35"},
    {"AltPunctuationWithout", {"\033!\033{\033 \033~"}, ""},
    {"EscTabIsShiftTab", {"\033\t"}, "00/0F"},
    {"AltEnterAltBackspace", {"\033\r\033\177\033\010"}, "00/1C 00/0E 00/0E"},
    {"EscThenANonASCIIKey", {"\033\xc3\xa9x"}, "'x'"},
    {"EscBracketAndEscOAtTheTimeout", {"\033[", "\033O", ""}, "00/1A 00/18"},
    {"EscPAndEscCloseBracketAtTheTimeout", {"\033P", "\033]", "\033_", ""}, "00/19 00/1B"},
    {"IncompleteSequencesAtTheTimeout", {"\033[1;", "\033O5", "\033]0;t", "\033[M!", "x"}, "'x'"},
    // Extended keys in their common encodings.
    {"CSICursorKeys",
     {"\033[A\033[B\033[C\033[D\033[H\033[F"},
     "00/48 00/50 00/4D 00/4B 00/47 00/4F"},
    {"SS3CursorKeys",
     {"\033OA\033OB\033OC\033OD\033OH\033OF"},
     "00/48 00/50 00/4D 00/4B 00/47 00/4F"},
    {"F1F4AsSS3AndCSI",
     {"\033OP\033OQ\033OR\033OS\033[P\033[S"},
     "00/3B 00/3C 00/3D 00/3E 00/3B 00/3E"},
    {"CSINTildeEditingKeys",
     {"\033[1~\033[2~\033[3~\033[4~\033[5~\033[6~\033[7~\033[8~"},
     "00/47 00/52 00/53 00/4F 00/49 00/51 00/47 00/4F"},
    {"CSINTildeFunctionKeys",
     {"\033[11~\033[15~\033[17~\033[21~\033[23~\033[24~"},
     "00/3B 00/3F 00/40 00/44 00/85 00/86"},
    {"CSINTildeWithoutAKey", {"\033[9~\033[16~\033[22~\033[25~\033[~"}, ""},
    {"LinuxConsoleF1F5",
     {"\033[[A\033[[B\033[[C\033[[D\033[[E\033[[Z"},
     "00/3B 00/3C 00/3D 00/3E 00/3F"},
    {"ShiftTab", {"\033[Z"}, "00/0F"},
    // 8-bit controls: CSI as the single byte 9B, SS3 as 8F (vt220-8bit, xterm-8bit).
    {"EightBitCSICursorKeys",
     {"\x9b"
      "A\x9b"
      "B\x9b"
      "C\x9b"
      "D\x9bH\x9b"
      "F\x9b"
      "1~\x9b"
      "4~"},
     "00/48 00/50 00/4D 00/4B 00/47 00/4F 00/47 00/4F"},
    {"EightBitSS3CursorKeys",
     {"\x8f"
      "A\x8f"
      "B\x8f"
      "C\x8f"
      "D\x8fH\x8f"
      "F\x8fP"},
     "00/48 00/50 00/4D 00/4B 00/47 00/4F 00/3B"},
    {"EightBitShiftTabAndModifiedArrow",
     {"\x9bZ\x9b"
      "1;5A"},
     "00/0F 00/8D"},
    {"EightBitAnswer", {"\x9b?62;22cx"}, "answer 'x'"},
    {"EightBitCSIAloneWaits", {"\x9b"}, "", true},
    {"EightBitIntroducersAtTheTimeoutAreNoAltKeys", {"\x9b", "\x8f", "x"}, "'x'"},
    {"EightBitIntroducerEndsASequence",
     {"\033[1;5\x9b"
      "A\033O\x8f"
      "B"},
     "00/48 00/50"},
    // The same bytes as continuation bytes of a UTF-8 character are part of it: U+255B is
    // code page 437's BE, U+011B and U+010F are not in it.
    {"Utf8ContinuationBytes9BAnd8F",
     {"\xe2\x95\x9b"
      "A\xc4\x9b"
      "A\xc4\x8f"
      "A"},
     "BE 'A' 'A' 'A'"},
    {"KeypadApplicationKeys", {"\033OM\033Oj\033Oo\033Op\033Oy"}, "0D/1C '*' '/' '0' '9'"},
    // xterm modifiers: Alt before Ctrl before Shift, where the BIOS has a code.
    {"ModifiedArrows",
     {"\033[1;5A\033[1;3B\033[1;2C\033[1;7D\033[1;9H\033[;5F"},
     "00/8D 00/A0 00/4D 00/9B 00/97 00/75"},
    {"ModifiedTildeKeys",
     {"\033[5;5~\033[3;3~\033[2;2~\033[15;2~\033[15;6~\033[24;3~\033[11;8~"},
     "00/84 00/A3 00/52 00/58 00/62 00/8C 00/68"},
    {"ModifiedF1F4", {"\033[1;2P\033[1;5Q\033[1;3S\033[1;5R"}, "00/54 00/5F 00/6B 00/60"},
    {"ModifiedTab", {"\033[1;5Z\033[1;3Z\033[1;2Z"}, "00/94 00/A5 00/0F"},
    {"SS3WithModifiers", {"\033O5A\033O1;5B\033O2P\033O3S"}, "00/8D 00/91 00/54 00/6B"},
    {"LockKeyModifierBitsIgnored", {"\033[1;69A"}, "00/8D"},
    // rxvt forms.
    {"RxvtCtrlCtrlShift", {"\033[5^\033[11^\033[13@\033[2^"}, "00/84 00/5E 00/60 00/92"},
    {"RxvtShiftEndsAtTheNextSequence", {"\033[23$\033[24$\033[2$\r"}, "00/87 00/88 00/52 0D/1C"},
    {"RxvtShiftAtTheTimeout", {"\033[12$", ""}, "00/55"},
    {"RxvtShiftArrowsCtrlArrows",
     {"\033[a\033[d\033Oa\033Ob\033Oc\033Od"},
     "00/48 00/4B 00/8D 00/91 00/74 00/73"},
    // Mouse, SGR.
    {"LeftPressDragRelease",
     {"\033[<0;10;5M\033[<32;11;5M\033[<0;11;5m"},
     "down@10,5 down@11,5 up@11,5"},
    {"ModifierBitsIgnored", {"\033[<16;3;4M\033[<4;3;4m\033[<40;3;5M"}, "down@3,4 up@3,4 down@3,5"},
    {"LargeCoordinates", {"\033[<0;300;100M"}, "down@300,100"},
    {"OtherButtonsWheelBareMotion",
     {"\033[<1;1;1M\033[<2;1;1M\033[<2;1;1m\033[<64;1;1M\033[<65;1;1M\033[<35;1;1M"
      "\033[<34;1;1M\033[<128;1;1M\033[<129;1;1m"},
     ""},
    {"MalformedSGRReports",
     {"\033[<0;10M\033[<0;0;5M\033[<;1;1M\033[<0;1;1;1M\033[<0;1:2;1M\033[<0;1;1X\033[0;1;1M"},
     ""},
    // Mouse, X10: raw bytes are never keys.
    {"X10PressDragRelease", {"\033[M *+\033[M@+,\033[M#+,"}, "down@10,11 down@11,12 up@11,12"},
    {"X10OtherButtonsAndBadBytes", {"\033[M!!!\033[Ma!!\033[M\033[A\033[M   "}, ""},
    {"X10ReportBytesThatLookLikeKeys", {"\033[M\033\033\033x"}, "'x'"},
    {"EightBitX10Report", {"\x9bM *+x"}, "down@10,11 'x'"},
    // Reports nobody asked for: CSI M is F1 on FreeBSD's console (cons25) and scoansi, and
    // the keys after it are typed; an SGR report is dropped whole, as focus events are.
    {"CSIMUnasked", {"\033[Mc\033[M *+\x9bMx"}, "'c' ' ' '*' '+' 'x'", false, Reporting::off},
    {"SGRReportsAndFocusEventsUnasked",
     {"\033[<0;10;5M\033[<0;10;5m\033[I\033[Ox"},
     "'x'",
     false,
     Reporting::off},
    // Unknown and malformed sequences are swallowed whole.
    {"FocusReportsPasteMarkers",
     {"\033[I\033[O\033[12;40R\033[1;1R\033[?62;22c\033[>0;95;0c\033[200~hi\033[201~"},
     "answer type 0 'h' 'i'"},
    // Secondary device-attributes answers name the terminal and are never keys.
    {"GNUScreenTmuxAndXtermNameThemselves",
     {"\033[>83;40900;0c\033[>84;0;0c\033[>41;390;0c"},
     "type 83 type 84 type 41"},
    // Answers of any length count: a terminal with many features lists them all.
    {"LongPrimaryAnswer", {"\033[?61;4;6;7;14;21;22;23;24;28;32;42;52cx"}, "answer 'x'"},
    {"OverLongAnswers",
     {"\033[?"s + std::string(300, '1') + "c\033[>41"s + std::string(300, ';') + "cx"},
     "answer type -1 'x'"},
    {"SecondaryAnswersWithoutAReadableType",
     {"\033[>c\033[>;1;0c\033[>83:1;0c\033[>83;1;0;0;0c"},
     "type -1 type -1 type -1 type -1"},
    // Device status answers say the terminal has taken what came before; other reports that
    // end in n, and a status request's own form, are neither keys nor answers.
    {"DeviceStatusAnswers", {"\033[0n\033[3nx"}, "status status 'x'"},
    {"OtherReportsEndingInN", {"\033[5n\033[?0n\033[1n\033[0;0n\033[>0nx"}, "'x'"},
    {"UnknownFinalsIntermediatesSubParameters",
     {"\033[5X\033[1;5;7A\033[1:5A\033[2 q\033[?1;2$y\033[2$a\033[=A\033[1;0A"},
     ""},
    {"UnknownSS3", {"\033OZ\033O \033O1;2;3A\033O?A"}, ""},
    {"OSCEndedByBELOrST", {"\033]11;rgb:0000/0000/0000\007\033]0;title\033\\x"}, "'x'"},
    {"DCSAndAPC", {"\033P1$r0m\033\\\033_Gi=1;OK\033\\\033PA\rB\007y"}, "'y'"},
    {"StringCancelledByCANOrSUB", {"\033]0;ab\030c\033Pxy\032d"}, "'c' 'd'"},
    {"EscInsideAStringBeginsASequence", {"\033]0;ab\033[A"}, "00/48"},
    {"UnterminatedStringWaits", {"\033]0;abc"}, "", true},
    {"OverLongParameters", {"\033[3;"s + std::string(300, '1') + "~x"}, "'x'"},
    // A control byte ends a sequence and counts as itself.
    {"ControlByteInsideCSI",
     {"\033[1;\rA\033[2\033[B\033O\tC\033[[\nD"},
     "0D/1C 'A' 00/50 09/0F 'C' 0A/1C 'D'"},
    {"DELInsideCSI", {"\033[5\177"}, "08/0E"},
};

using test_support::CaseName;
using test_support::PrintTo;

// Holds no state of its own; it only gives the test below its Case.
class InputDecoding : public testing::TestWithParam<Case> {};

// The uncut stream is compared with the table, and the cut ones with the uncut result. A failure
// under a "split at" trace alone therefore points to state lost between Feed calls, not to a wrong
// reading of the sequence.
TEST_P(InputDecoding, WholeAndAtEverySplit) {
    const Case& c = GetParam();
    const Result whole = Decode(c.segments, {}, c.reporting);
    EXPECT_EQ(whole.events, c.expected);
    EXPECT_EQ(whole.pending, c.pending);

    // Cuts are counted over all segments, so the total is too.
    std::size_t total = 0;
    for (const std::string& segment : c.segments) {
        total += segment.size();
    }
    std::vector<std::size_t> everyByte;
    // Cuts lie strictly inside the stream: {"\033", "[A"} has 3 bytes and is cut at 1, on the
    // Timeout, and at 2. A stream of one byte has no cuts, and the last check then repeats the
    // uncut run.
    for (std::size_t at = 1; at < total; ++at) {
        SCOPED_TRACE("split at " + std::to_string(at));
        const Result split = Decode(c.segments, {at}, c.reporting);
        EXPECT_EQ(split.events, whole.events);
        EXPECT_EQ(split.pending, whole.pending);
        // Collected in ascending order, as Decode needs them.
        everyByte.push_back(at);
    }
    EXPECT_EQ(Decode(c.segments, everyByte, c.reporting).events, whole.events) << "byte by byte";
}

// A TEST_P body runs only for the values given here, so a new row in the table needs no other
// change.
INSTANTIATE_TEST_SUITE_P(Cases, InputDecoding, testing::ValuesIn(cases), CaseName<Case>);

// One mouse report and the pixel position it must give. Reports count cells from 1 and pixels
// start at 0, with 8 to a cell both ways, so column 30 and row 4 are 29 * 8 = 232 and 3 * 8 = 24.
struct ClampCase {
    const char* name;
    std::string bytes;  // one report
    int x;              // the pointer on an 80 by 25 screen, in pixels
    int y;
};

class MouseClamp : public testing::TestWithParam<ClampCase> {};

// A reported cell beyond the screen is clamped before it becomes pixels: 8222 columns would
// wrap round to column 30 in 16 bits, and (8222, 8209) to the Quit entry.
TEST_P(MouseClamp, ReportsBeyondTheScreenLandOnItsEdge) {
    const ClampCase& c = GetParam();
    InputDecoder decoder = Decoder(Reporting::on);
    std::vector<InputEvent> events;
    terminal::Feed(decoder, c.bytes, events);
    // Stops the test here if the report gave no event, since events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    // The screen is given in cells, the result is in pixels.
    const pc::MouseEvent event = terminal::MouseEventFor(events[0].mouse, 80, 25);
    EXPECT_EQ(event.x, c.x);
    EXPECT_EQ(event.y, c.y);
}

// The wrapping cases work out as follows. Column 8222 is (8222 - 1) * 8 = 65768 pixels, which in
// 16 bits is 232, column 30 again. Row 8196 gives 65560, which becomes 24, row 4, and row 8209
// gives 65664, which becomes 128, row 17. All of these are on the screen, so clamping after the
// multiplication would come too late. Clamped first, they give the last cell, 79 * 8 = 632 and 24
// * 8 = 192.
INSTANTIATE_TEST_SUITE_P(
    Reports, MouseClamp,
    testing::Values(ClampCase{"Inside", "\033[<0;30;4M", 29 * 8, 3 * 8},
                    ClampCase{"LastCell", "\033[<0;80;25m", 79 * 8, 24 * 8},
                    ClampCase{"WrapsToAnEntryIn16Bits", "\033[<0;8222;8196M", 79 * 8, 24 * 8},
                    ClampCase{"WrapsToQuitIn16Bits", "\033[<0;8222;8209m", 79 * 8, 24 * 8},
                    ClampCase{"Saturated", "\033[<32;99999999;99999999M", 79 * 8, 24 * 8},
                    ClampCase{"BeyondOnOneSideOnly", "\033[<0;81;3M", 79 * 8, 2 * 8}),
    CaseName<ClampCase>);

// Without the Discard, the final A would complete the sequence and give Ctrl-Up, 00/8D. The events
// are compared as a whole, so this also shows that neither the unfinished sequence nor the Discard
// added one.
TEST(InputDecoder, DiscardDropsTheIncompleteSequence) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    terminal::Feed(decoder, "\033[1;5", events);
    ASSERT_TRUE(terminal::Pending(decoder));
    terminal::Discard(decoder);
    EXPECT_FALSE(terminal::Pending(decoder));
    terminal::Feed(decoder, "A", events);
    EXPECT_EQ(Describe(events), "'A'");
}

// Esc alone, or Esc and one character, can be typed as Esc or an Alt key, and "\033[2$" is rxvt's
// Shift-Insert, which a Timeout still turns into a key. Longer beginnings such as "\033[1;5" give
// nothing at a Timeout. Both 7-bit and 8-bit CSI can begin an answer, until a byte such as '<' or
// a digit rules it out.
TEST(InputDecoder, OnlyWhatMayStillBeAKeyWaitsTheShortTimeout) {
    struct PendingCase {
        // Fed as a C string, so a NUL cannot be part of these cases.
        const char* bytes;
        bool mayBeKey;
        bool mayBeAnswer = false;  // the start of a device-attributes answer
    };
    for (const PendingCase c :
         {PendingCase{"\033", true, true}, PendingCase{"\033[", true, true},
          PendingCase{"\033O", true}, PendingCase{"\033]", true}, PendingCase{"\033[2$", true},
          PendingCase{"\033[<0;4", false}, PendingCase{"\033[1;5", false},
          PendingCase{"\033O5", false}, PendingCase{"\033]0;t", false}, PendingCase{"\xC3", false},
          // 8-bit CSI and SS3 are never typed alone.
          PendingCase{"\x9b", false, true}, PendingCase{"\x8f", false}}) {
        // A new decoder for each case, because every case leaves a sequence waiting that would
        // otherwise run into the next.
        InputDecoder decoder;
        std::vector<InputEvent> events;
        terminal::Feed(decoder, c.bytes, events);
        // Both questions below are about waiting bytes, so they are asked only once something is
        // known to wait.
        ASSERT_TRUE(terminal::Pending(decoder)) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(terminal::PendingMayBeKey(decoder), c.mayBeKey)
            << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(terminal::PendingMayBeAnswer(decoder), c.mayBeAnswer)
            << testing::PrintToString(std::string(c.bytes));
    }
}

// Random streams, fixed seeds.

std::uint8_t RandomByte(std::mt19937& random, int low, int high) {
    // Both bounds are included. The draw is made in int because the standard does not allow 8-bit
    // types in uniform_int_distribution, and the bounds must stay within 0 to 255 or the result is
    // cut to its low byte. It also serves for small counts and indices.
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(low, high)(random));
}

// Draws 0 to 99, so 0 percent never holds and 100 always does. A number is drawn in either case,
// which moves the generator on.
bool Chance(std::mt19937& random, int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
}

// One escape sequence, well framed but with random content; none of them is a printable key
// (SS3 j to y, the keypad characters, are left out). CSI and SS3 come in 7-bit and 8-bit form.
std::string RandomSequence(std::mt19937& random) {
    std::string text;
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0: {
            // Kept apart from the text so that the comparisons below work for both forms.
            const std::string introducer = Chance(random, 80) ? "\033[" : "\x9b";
            text = introducer;
            const int parameterBytes = std::uniform_int_distribution<int>(0, 40)(random);
            // Mostly digits, colons and semicolons, so that many sequences come close to real
            // ones; the rest may also be <, =, > or ?, which mark private sequences.
            for (int i = 0; i < parameterBytes; ++i) {
                text += static_cast<char>(Chance(random, 70) ? RandomByte(random, '0', ';')
                                                             : RandomByte(random, 0x30, 0x3F));
            }
            const int intermediates = Chance(random, 80) ? 0 : RandomByte(random, 1, 2);
            for (int i = 0; i < intermediates; ++i) {
                text += static_cast<char>(RandomByte(random, 0x20, 0x2F));
            }
            // A byte from 40 to 7E ends a CSI sequence.
            text += static_cast<char>(RandomByte(random, 0x40, 0x7E));
            // These match only when there are neither parameters nor intermediates. CSI [ takes
            // one more byte (the Linux console's function keys) and CSI M takes three raw ones (an
            // X10 report). Left out, they would be taken from the start of the next sequence, and
            // what remained of that one would look like typed keys.
            if (text == introducer + "[") {
                text += static_cast<char>(RandomByte(random, 0x20, 0x7E));
            } else if (text == introducer + "M") {
                for (int i = 0; i < 3; ++i) {
                    text += static_cast<char>(RandomByte(random, 0, 255));
                }
            }
            break;
        }
        case 1: {
            text = Chance(random, 80) ? "\033O" : "\x8f";
            const int parameterBytes = std::uniform_int_distribution<int>(0, 4)(random);
            for (int i = 0; i < parameterBytes; ++i) {
                text += static_cast<char>(RandomByte(random, 0x30, 0x3F));
            }
            std::uint8_t final = 0;
            // Drawn again for j to y: "\033Oj", for one, is the keypad's '*', a printable key that
            // the leak test would report.
            do {
                final = RandomByte(random, 0x20, 0x7E);
            } while (final >= 'j' && final <= 'y');
            text += static_cast<char>(final);
            break;
        }
        case 2: {
            // Picks the introducer of an OSC, DCS or APC string by index.
            text = "\033"s + "]P_"[RandomByte(random, 0, 2)];
            const int contentBytes = std::uniform_int_distribution<int>(0, 30)(random);
            for (int i = 0; i < contentBytes; ++i) {
                std::uint8_t byte = 0;
                // Each of these four bytes would end the string early, and the content after it
                // would then rightly count as keys.
                do {
                    byte = RandomByte(random, 1, 255);
                } while (byte == pc::control::bell || byte == pc::control::cancel ||
                         byte == pc::control::substitute || byte == pc::control::escape);
                text += static_cast<char>(byte);
            }
            // Ended by BEL or by ST, the two endings that the table's cases use as well.
            text += Chance(random, 50) ? "\007" : "\033\\";
            break;
        }
        default: {
            // Well-formed sequences, which random bytes would seldom hit. "\033[3$" is followed by
            // another sequence because it is complete only when something else begins or a Timeout
            // comes.
            static const std::vector<std::string> valid = {
                "\033[A",        "\033[1;5C",  "\033OP",    "\033[15;3~",
                "\033[[B",       "\033[Z",     "\033O5D",   "\033[<0;5;7M",
                "\033[<0;5;7m",  "\033[M #$",  "\033[24^",  "\033[3$\033[B",
                "\033[<35;1;1M", "\033[?1;2c", "\033[200~", "\033[>83;40900;0c"};
            text = valid[RandomByte(random, 0, static_cast<int>(valid.size() - 1))];
            break;
        }
    }
    return text;
}

// What must hold for any input, however malformed: reported cells count from 1, and a keystroke
// has a character or a scan code, since 00/00 is no key. Answers are not checked.
void ExpectSane(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::mouse) {
            EXPECT_GE(event.mouse.column, 1);
            EXPECT_GE(event.mouse.row, 1);
        } else if (event.kind == InputEvent::Kind::keystroke) {
            EXPECT_FALSE(event.keystroke.character == 0 && event.keystroke.scan == 0);
        }
    }
}

// Feeds the stream in random pieces, with a Timeout after each piece with the given chance.
std::vector<InputEvent> FeedInPieces(std::mt19937& random, std::string_view stream,
                                     int timeoutPercent, Reporting reporting) {
    InputDecoder decoder = Decoder(reporting);
    std::vector<InputEvent> events;
    while (!stream.empty()) {
        // At least 1 byte, so the loop ends, and never more than is left.
        const std::size_t size = std::min<std::size_t>(stream.size(), RandomByte(random, 1, 8));
        terminal::Feed(decoder, stream.substr(0, size), events);
        stream.remove_prefix(size);
        if (Chance(random, timeoutPercent)) {
            terminal::Timeout(decoder, events);
            // A Timeout must settle everything, whatever point of a sequence it falls on.
            EXPECT_FALSE(terminal::Pending(decoder));
        }
    }
    return events;
}

// Sequences follow one another with no typed text between them, so a printable key among the
// events can only be a piece of a sequence that was taken for typing.
TEST(InputDecoder, EscapeSequencesNeverLeakKeys) {
    std::mt19937 random(20240601);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        InputDecoder decoder = Decoder(Reporting::on);  // the bytes of an X10 report are no keys
        std::vector<InputEvent> events;
        std::string stream;
        const int sequences = RandomByte(random, 1, 12);
        for (int i = 0; i < sequences; ++i) {
            const std::string sequence = RandomSequence(random);
            // Split the sequence anywhere; Timeouts only between sequences.
            const std::size_t cut = RandomByte(random, 0, static_cast<int>(sequence.size()));
            // The two parts are fed with no Timeout between them, since one there would rightly
            // turn the rest into text, as "\033" and then "[A" do in the table. A cut at 0 or at
            // the full length makes one of the two feeds empty.
            terminal::Feed(decoder, std::string_view(sequence).substr(0, cut), events);
            terminal::Feed(decoder, std::string_view(sequence).substr(cut), events);
            if (Chance(random, 30)) {
                terminal::Timeout(decoder, events);
            }
            // Kept only for the failure message.
            stream += sequence;
        }
        // Settles what the last sequence left waiting, so that a key leaking from it is seen too.
        terminal::Timeout(decoder, events);
        ExpectSane(events);
        for (const InputEvent& event : events) {
            if (event.kind == InputEvent::Kind::keystroke) {
                const std::uint8_t character = event.keystroke.character;
                // Extended keys pass because their character is 00, and control characters pass as
                // well; only 20 to 7E counts as a leak.
                EXPECT_TRUE(character < 0x20 || character > 0x7E)
                    << "key '" << static_cast<char>(character) << "' leaked from the stream "
                    << testing::PrintToString(stream);
            }
        }
    }
}

// Runs with reports on and off, because the bytes after CSI M take different paths in the two.
class RandomBytes : public testing::TestWithParam<Reporting> {};

TEST_P(RandomBytes, DecodeAlikeHoweverSplit) {
    const Reporting reporting = GetParam();
    std::mt19937 random(1987);
    // Bytes that begin, continue or end sequences. Each position is equally likely, so a repeated
    // byte comes up more often: Esc three times as often as '~'.
    const std::string likely =
        "\033\033\033[[O;;<0123456789~$^@MmABCDHFPRSZaj\007\\]P_\r\030 x\x9b\x8f\xc4";
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string stream;
        const int parts = RandomByte(random, 1, 60);
        for (int i = 0; i < parts; ++i) {
            // Of the ten values, 0 to 4 add one likely byte, 5 and 6 a framed sequence, and 7 to 9
            // any byte at all.
            const int kind = RandomByte(random, 0, 9);
            if (kind < 5) {
                stream += likely[RandomByte(random, 0, static_cast<int>(likely.size() - 1))];
            } else if (kind < 7) {
                stream += RandomSequence(random);
            } else {
                stream += static_cast<char>(RandomByte(random, 0, 255));
            }
        }
        InputDecoder decoder = Decoder(reporting);
        std::vector<InputEvent> whole;
        // No Timeout follows, here or in the pieces compared below, so an unfinished end is
        // missing from both sides alike.
        terminal::Feed(decoder, stream, whole);
        ExpectSane(whole);
        // The chance of a Timeout is 0 because one in mid-sequence may change the events. The run
        // with 20 percent below is therefore checked only for sane events and for nothing left
        // waiting after each Timeout.
        EXPECT_EQ(Describe(FeedInPieces(random, stream, 0, reporting)), Describe(whole))
            << testing::PrintToString(stream);
        ExpectSane(FeedInPieces(random, stream, 20, reporting));
    }
}

// Gives each instance a readable name; gtest requires these to be unique and made of letters,
// digits and underscores.
std::string ReportingName(const testing::TestParamInfo<Reporting>& reporting) {
    return reporting.param == Reporting::on ? "ReportsExpected" : "ReportsNotExpected";
}

INSTANTIATE_TEST_SUITE_P(Streams, RandomBytes, testing::Values(Reporting::on, Reporting::off),
                         ReportingName);

}  // namespace
