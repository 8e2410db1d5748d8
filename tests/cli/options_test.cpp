/*
 * Feeds lists of words straight to cli::ParseOptions and compares the Options it returns with what
 * is expected, so no process is started and no console is needed. Two tables drive the checks: one
 * of command lines that are accepted, one of those that must end in a usage error with an exact
 * message. GoogleTest makes a test of its own from each row, and a failed check prints the row's
 * words by way of Joined. The rows share no state, so they may run in any order.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "named_cases.h"

namespace {

using cli::Action;
using cli::ColourWhen;
using cli::Format;
using test_support::CaseName;
using test_support::PrintTo;

// The brackets keep word boundaries visible: one word "option switches" gives " [option
// switches]", two words give " [option] [switches]", which a plain join would make look alike. An
// empty argument shows as " []", and no arguments give an empty string.
std::string Joined(const std::vector<std::string_view>& arguments) {
    std::string line;
    for (const std::string_view argument : arguments) {
        line += " [" + std::string(argument) + "]";
    }
    return line;
}

// One accepted command line. The views point at string literals, which outlive every test; a view
// of a temporary string would dangle by the time the test runs. The using declaration of PrintTo
// in this unnamed namespace lets argument-dependent lookup find it when GoogleTest prints a row.
struct FormCase {
    const char* name;
    std::vector<std::string_view> arguments;
    Action action;
    // The SCREEN for print, the topic for the guide ("(none)" without one), the message for an
    // error.
    std::string_view screenOrError;
    // A row that leaves out format and colour still checks them: both must then come back
    // automatic. The rows fill the fields by position, so one that sets colour has to spell out
    // format first.
    Format format = Format::automatic;
    ColourWhen colour = ColourWhen::automatic;
};

// Picks the text that matters for the action, so that a single column of the table serves them
// all. The view may point into options, which therefore has to outlive it.
std::string_view Named(const cli::Options& options) {
    switch (options.action) {
        case Action::print:
            return options.screen;
        case Action::guide:
            // A missing topic and an empty one are told apart: no arguments give "(none)", the
            // single argument "" gives an empty text.
            return options.topic ? std::string_view(*options.topic) : "(none)";
        // Help, version and list share this branch with usageError: the empty text in their rows
        // demands that no error was set, and a line wrongly refused shows its message in the
        // failed comparison.
        default:
            return options.error;
    }
}

class CommandLineForms : public testing::TestWithParam<FormCase> {};

TEST_P(CommandLineForms, AreRead) {
    const FormCase& c = GetParam();
    // The words go in without the program's name, so an empty list stands for a bare start.
    const cli::Options options = cli::ParseOptions(c.arguments);
    const std::string line = Joined(c.arguments);
    EXPECT_EQ(options.action, c.action) << line;
    EXPECT_EQ(Named(options), c.screenOrError) << line;
    // Named looks at the topic for the guide alone, so the other actions are held to having none
    // here: in {"adding", "-h"} help wins and "adding" must not stay behind.
    if (options.action != Action::guide) {
        EXPECT_FALSE(options.topic) << line;
    }
    EXPECT_EQ(options.format, c.format) << line;
    EXPECT_EQ(options.colour, c.colour) << line;
}

// Order matters in several rows. Help ends the reading where it stands, so a later "--bogus" goes
// unnoticed, while "-lh" is help because list lets the reading go on. "--print" takes the next
// word even when it starts with a dash, but "--color" takes a value only after an equals sign: in
// {"--color", "-p", "2"} the "-p" is still an option. GoogleTest requires the generated test names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryOption, CommandLineForms,
    testing::Values(
        FormCase{"NoArguments", {}, Action::guide, "(none)"},
        FormCase{"ShortHelp", {"-h"}, Action::help, ""},
        FormCase{"LongHelp", {"--help"}, Action::help, ""},
        FormCase{"ShortVersion", {"-V"}, Action::version, ""},
        FormCase{"LongVersion", {"--version"}, Action::version, ""},
        FormCase{"ShortList", {"-l"}, Action::list, ""},
        FormCase{"LongList", {"--list"}, Action::list, ""},
        FormCase{"ShortPrintValueApart", {"-p", "3"}, Action::print, "3"},
        FormCase{"ShortPrintValueAttached", {"-p3"}, Action::print, "3"},
        FormCase{"LongPrintValueApart",
                 {"--print", "option switches"},
                 Action::print,
                 "option switches"},
        FormCase{"LongPrintValueAfterEquals", {"--print=delete"}, Action::print, "delete"},
        FormCase{"PrintValueStartingWithADash", {"--print", "-x"}, Action::print, "-x"},
        FormCase{"FormatHtml",
                 {"--print", "all", "--format", "html"},
                 Action::print,
                 "all",
                 Format::html},
        FormCase{"FormatSvgBeforePrint",
                 {"--format=svg", "-p", "title"},
                 Action::print,
                 "title",
                 Format::svg},
        FormCase{"FormatText", {"-p", "1", "--format", "text"}, Action::print, "1", Format::text},
        FormCase{"FormatAnsi", {"-p", "1", "--format", "ansi"}, Action::print, "1", Format::ansi},
        FormCase{"BareColor",
                 {"-p", "1", "--color"},
                 Action::print,
                 "1",
                 Format::automatic,
                 ColourWhen::always},
        FormCase{"ColorNever",
                 {"-p", "1", "--color=never"},
                 Action::print,
                 "1",
                 Format::automatic,
                 ColourWhen::never},
        FormCase{"ColorAlways",
                 {"-p", "1", "--color=always"},
                 Action::print,
                 "1",
                 Format::automatic,
                 ColourWhen::always},
        FormCase{"ColorAuto",
                 {"-p", "1", "--color=auto"},
                 Action::print,
                 "1",
                 Format::automatic,
                 ColourWhen::automatic},
        FormCase{"BareColorTakesNoValueFromTheNextWord",
                 {"--color", "-p", "2"},
                 Action::print,
                 "2",
                 Format::automatic,
                 ColourWhen::always},
        FormCase{"TheLastPrintCounts", {"-p", "1", "-p", "2"}, Action::print, "2"},
        FormCase{"ListAndHelpBundled", {"-lh"}, Action::help, ""},
        FormCase{"HelpActsWhereItStands", {"--help", "--bogus"}, Action::help, ""},
        FormCase{"VersionWithAnOperand", {"--version", "7"}, Action::version, ""},
        FormCase{"TopicByNumber", {"6"}, Action::guide, "6"},
        FormCase{"TopicInOneWord", {"option switches"}, Action::guide, "option switches"},
        FormCase{"TopicInWordsApart", {"option", "switches"}, Action::guide, "option switches"},
        FormCase{"TopicEmpty", {""}, Action::guide, ""},
        FormCase{"TopicAfterDoubleDash", {"--", "-p"}, Action::guide, "-p"},
        FormCase{"TopicAroundDoubleDash",
                 {"self", "--", "--extracting"},
                 Action::guide,
                 "self --extracting"},
        FormCase{"HelpWithATopic", {"adding", "-h"}, Action::help, ""}),
    CaseName<FormCase>);

// One refused command line with its whole message, which holds neither the program's name nor a
// line feed.
struct ErrorCase {
    const char* name;
    std::vector<std::string_view> arguments;
    std::string_view error;
};

class WrongCommandLines : public testing::TestWithParam<ErrorCase> {};

// Neither check stops the test, so a line accepted by mistake also shows what its error held.
TEST_P(WrongCommandLines, SayWhatIsWrong) {
    const ErrorCase& c = GetParam();
    const cli::Options options = cli::ParseOptions(c.arguments);
    EXPECT_EQ(options.action, Action::usageError) << Joined(c.arguments);
    EXPECT_EQ(options.error, c.error) << Joined(c.arguments);
}

// The first cause is the one named: {"-p", "1", "2", "3"} reports '2', and "--bogus" before
// "--help" is an error. An operand counts as extra even when it comes before "-p". In the escaped
// rows a short option is one byte, so a two-byte letter is reported by its first, '\xc3'; inside a
// value the same letter stays as it is, while a C1 control or a surrogate is escaped byte by byte.
// In these literals a hex digit right after a \x escape would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Errors, WrongCommandLines,
    testing::Values(
        ErrorCase{"UnknownLongOption", {"--bogus"}, "unrecognized option '--bogus'"},
        ErrorCase{"UnknownLongOptionWithAValue", {"--bogus=1"}, "unrecognized option '--bogus'"},
        ErrorCase{"ShortenedLongOption", {"--pri", "3"}, "unrecognized option '--pri'"},
        ErrorCase{"UnknownShortOption", {"-x"}, "invalid option -- 'x'"},
        ErrorCase{"UnknownShortOptionInABundle", {"-lx"}, "invalid option -- 'x'"},
        ErrorCase{
            "UnknownOptionBeforeHelp", {"--bogus", "--help"}, "unrecognized option '--bogus'"},
        ErrorCase{"ShortPrintWithoutValue", {"-p"}, "option requires an argument -- 'p'"},
        ErrorCase{"LongPrintWithoutValue", {"--print"}, "option '--print' requires an argument"},
        ErrorCase{"FormatWithoutValue",
                  {"-p", "1", "--format"},
                  "option '--format' requires an argument"},
        ErrorCase{"ListWithAValue", {"--list=1"}, "option '--list' doesn't allow an argument"},
        ErrorCase{"HelpWithAValue", {"--help=x"}, "option '--help' doesn't allow an argument"},
        ErrorCase{"UnknownFormat",
                  {"-p", "1", "--format", "pdf"},
                  "invalid format 'pdf' (text, ansi, html or svg)"},
        ErrorCase{
            "EmptyFormat", {"-p", "1", "--format="}, "invalid format '' (text, ansi, html or svg)"},
        ErrorCase{"UnknownColorWhen",
                  {"-p", "1", "--color=sometimes"},
                  "invalid argument 'sometimes' for '--color' (auto, always or never)"},
        ErrorCase{"OperandAfterPrint", {"-p", "1", "2"}, "extra operand '2'"},
        ErrorCase{"OperandBeforePrint", {"2", "-p", "1"}, "extra operand '2'"},
        ErrorCase{"OperandsWithPrint", {"-p", "1", "2", "3"}, "extra operand '2'"},
        ErrorCase{"TopicWithList",
                  {"--list", "adding", "files"},
                  "--list and a topic to open ('adding files') cannot be used together"},
        ErrorCase{"TopicWithFormat", {"6", "--format=html"}, "--format is an option of --print"},
        ErrorCase{"TopicWithColor", {"--color", "6"}, "--color is an option of --print"},
        ErrorCase{"FormatWithoutPrint", {"--format", "text"}, "--format is an option of --print"},
        ErrorCase{"ColorWithoutPrint", {"--color"}, "--color is an option of --print"},
        ErrorCase{"ColorWithList", {"-l", "--color=never"}, "--color is an option of --print"},
        ErrorCase{"ListAndPrint", {"-l", "-p", "1"}, "--list and --print cannot be used together"},
        // What the command line holds is shown escaped: a message is exactly its own line and
        // writes nothing a terminal would act on.
        ErrorCase{"FormatHoldingATitleSequence",
                  {"-p", "1", "--format", "\x1b]0;owned\a"},
                  "invalid format '\\e]0;owned\\a' (text, ansi, html or svg)"},
        ErrorCase{"FormatHoldingControls",
                  {"-p", "1", "--format", "a\nb\r\t\x7f\\"},
                  "invalid format 'a\\nb\\r\\t\\x7f\\\\' (text, ansi, html or svg)"},
        ErrorCase{
            "LongOptionHoldingAnEraseSequence", {"--\x1b[2J"}, "unrecognized option '--\\e[2J'"},
        ErrorCase{"ShortOptionNotUtf8", {"-\xff"}, "invalid option -- '\\xff'"},
        ErrorCase{"ShortOptionAMultiByteLetter", {"-\xc3\xa9"}, "invalid option -- '\\xc3'"},
        ErrorCase{
            "ColorHoldingAC1ControlAndASurrogate",
            {"-p", "1", "--color=\xc2\x9b\xc3\xa9\xed\xa0\x80"},
            "invalid argument '\\xc2\\x9b\xc3\xa9\\xed\\xa0\\x80' for '--color' (auto, always or "
            "never)"}),
    CaseName<ErrorCase>);

}  // namespace
