#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using cli::Action;
using cli::ColourWhen;
using cli::Format;

struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    std::string_view screenOrError;  // the SCREEN for print, the message for an error
    Format format = Format::automatic;
    ColourWhen colour = ColourWhen::automatic;
};

std::string Joined(const std::vector<std::string_view>& arguments) {
    std::string line;
    for (const std::string_view argument : arguments) {
        line += " [" + std::string(argument) + "]";
    }
    return line;
}

TEST(CommandLine, ReadsEveryFormOfEachOption) {
    const std::vector<Case> cases = {
        {{}, Action::guide, ""},
        {{"-h"}, Action::help, ""},
        {{"--help"}, Action::help, ""},
        {{"-V"}, Action::version, ""},
        {{"--version"}, Action::version, ""},
        {{"-l"}, Action::list, ""},
        {{"--list"}, Action::list, ""},
        {{"-p", "3"}, Action::print, "3"},
        {{"-p3"}, Action::print, "3"},
        {{"--print", "option switches"}, Action::print, "option switches"},
        {{"--print=delete"}, Action::print, "delete"},
        {{"--print", "-x"}, Action::print, "-x"},  // a value may start with a dash
        {{"--print", "all", "--format", "html"}, Action::print, "all", Format::html},
        {{"--format=svg", "-p", "title"}, Action::print, "title", Format::svg},
        {{"-p", "1", "--format", "text"}, Action::print, "1", Format::text},
        {{"-p", "1", "--format", "ansi"}, Action::print, "1", Format::ansi},
        {{"-p", "1", "--color"}, Action::print, "1", Format::automatic, ColourWhen::always},
        {{"-p", "1", "--color=never"}, Action::print, "1", Format::automatic, ColourWhen::never},
        {{"-p", "1", "--color=always"}, Action::print, "1", Format::automatic, ColourWhen::always},
        {{"-p", "1", "--color=auto"}, Action::print, "1", Format::automatic, ColourWhen::automatic},
        // The bare --color takes no value from the next word.
        {{"--color", "-p", "2"}, Action::print, "2", Format::automatic, ColourWhen::always},
        {{"-p", "1", "-p", "2"}, Action::print, "2"},  // the last one counts
        {{"-lh"}, Action::help, ""},
        {{"--help", "--bogus"}, Action::help, ""},  // help acts where it stands
        {{"--version", "7"}, Action::version, ""},
        {{"--", "-p"},
         Action::usageError,
         "unexpected operand '-p' (a screen is printed with --print SCREEN)"},
    };
    for (const Case& c : cases) {
        const cli::Options options = cli::ParseOptions(c.arguments);
        const std::string line = Joined(c.arguments);
        EXPECT_EQ(options.action, c.action) << line;
        EXPECT_EQ(options.action == Action::print ? options.screen : options.error, c.screenOrError)
            << line;
        EXPECT_EQ(options.format, c.format) << line;
        EXPECT_EQ(options.colour, c.colour) << line;
    }
}

TEST(CommandLine, NamesWhatIsWrong) {
    const std::vector<Case> cases = {
        {{"--bogus"}, Action::usageError, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, Action::usageError, "unrecognized option '--bogus'"},
        {{"--pri", "3"}, Action::usageError, "unrecognized option '--pri'"},
        {{"-x"}, Action::usageError, "invalid option -- 'x'"},
        {{"-lx"}, Action::usageError, "invalid option -- 'x'"},
        {{"--bogus", "--help"}, Action::usageError, "unrecognized option '--bogus'"},
        {{"-p"}, Action::usageError, "option requires an argument -- 'p'"},
        {{"--print"}, Action::usageError, "option '--print' requires an argument"},
        {{"-p", "1", "--format"}, Action::usageError, "option '--format' requires an argument"},
        {{"--list=1"}, Action::usageError, "option '--list' doesn't allow an argument"},
        {{"--help=x"}, Action::usageError, "option '--help' doesn't allow an argument"},
        {{"-p", "1", "--format", "pdf"},
         Action::usageError,
         "invalid format 'pdf' (text, ansi, html or svg)"},
        {{"-p", "1", "--format="},
         Action::usageError,
         "invalid format '' (text, ansi, html or svg)"},
        {{"-p", "1", "--color=sometimes"},
         Action::usageError,
         "invalid argument 'sometimes' for '--color' (auto, always or never)"},
        {{"7"},
         Action::usageError,
         "unexpected operand '7' (a screen is printed with --print SCREEN)"},
        {{"-p", "1", "2"}, Action::usageError, "extra operand '2'"},
        {{"2", "-p", "1"}, Action::usageError, "extra operand '2'"},
        {{"--format", "text"}, Action::usageError, "--format is an option of --print"},
        {{"--color"}, Action::usageError, "--color is an option of --print"},
        {{"-l", "--color=never"}, Action::usageError, "--color is an option of --print"},
        {{"-l", "-p", "1"}, Action::usageError, "--list and --print cannot be used together"},
        // What the command line holds is shown escaped: a message is exactly its own line and
        // writes nothing a terminal would act on.
        {{"-p", "1", "--format", "\x1b]0;owned\a"},
         Action::usageError,
         "invalid format '\\e]0;owned\\a' (text, ansi, html or svg)"},
        {{"-p", "1", "--format", "a\nb\r\t\x7f\\"},
         Action::usageError,
         "invalid format 'a\\nb\\r\\t\\x7f\\\\' (text, ansi, html or svg)"},
        {{"--\x1b[2J"}, Action::usageError, "unrecognized option '--\\e[2J'"},
        {{"-\xff"}, Action::usageError, "invalid option -- '\\xff'"},
        {{"-\xc3\xa9"}, Action::usageError, "invalid option -- '\\xc3'"},
        {{"-p", "1", "--color=\xc2\x9b\xc3\xa9\xed\xa0\x80"},
         Action::usageError,
         "invalid argument '\\xc2\\x9b\xc3\xa9\\xed\\xa0\\x80' for '--color' (auto, always or "
         "never)"},
    };
    for (const Case& c : cases) {
        const cli::Options options = cli::ParseOptions(c.arguments);
        EXPECT_EQ(options.action, Action::usageError) << Joined(c.arguments);
        EXPECT_EQ(options.error, c.screenOrError) << Joined(c.arguments);
    }
}

}  // namespace
