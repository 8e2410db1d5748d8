/*
 * Reads the arguments from left to right into a Reading, then settles what the options mean
 * together. ParseOptions sorts each word into long option, short cluster or operand; ReadLong and
 * ReadShort look options up in optionTable, find their values and pass both to Apply, which
 * records the effect. The readers share the position in the arguments, so a value taken from the
 * next word is not read again as an option. The first error, or --help or --version, stops the
 * reading, and conflicts are judged only after it.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cli/quoted.h"

namespace cli {

namespace {

// A required value may be attached or be the next word; an optional one counts only when attached
// with '='. So "--color never" means a bare --color followed by the operand "never".
enum class Argument { none, required, optional };

enum class OptionId { print, format, colour, list, help, version };

struct OptionForm {
    OptionId id;
    char shortName;  // '\0': none
    std::string_view longName;
    Argument argument;
};

constexpr std::array<OptionForm, 6> optionTable = {{
    {OptionId::print, 'p', "print", Argument::required},
    {OptionId::format, '\0', "format", Argument::required},
    {OptionId::colour, '\0', "color", Argument::optional},
    {OptionId::list, 'l', "list", Argument::none},
    {OptionId::help, 'h', "help", Argument::none},
    {OptionId::version, 'V', "version", Argument::none},
}};

// The words an option's value may be, and what each means.
template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

constexpr std::array<Named<Format>, 4> formatNames = {{
    {"text", Format::text},
    {"ansi", Format::ansi},
    {"html", Format::html},
    {"svg", Format::svg},
}};

constexpr std::array<Named<ColourWhen>, 3> colourNames = {{
    {"auto", ColourWhen::automatic},
    {"always", ColourWhen::always},
    {"never", ColourWhen::never},
}};

// Matches the whole word, case included: "HTML" or "htm" finds nothing, and neither does an empty
// value such as that of "--format=".
template <typename Value, std::size_t count>
std::optional<Value> Lookup(const std::array<Named<Value>, count>& names, std::string_view word) {
    for (const Named<Value>& name : names) {
        if (name.name == word) {
            return name.value;
        }
    }
    return std::nullopt;
}

Options UsageError(std::string message) {
    Options options;
    options.action = Action::usageError;
    options.error = std::move(message);
    return options;
}

// What the command line asked for so far.
struct Reading {
    Options options;
    bool formatGiven = false;
    bool colourGiven = false;
    bool listGiven = false;
    std::optional<std::string> error;
    bool done = false;  // --help or --version: the rest is not read
};

// Precondition: value is set for print and format, which are dereferenced unchecked; both readers
// ensure it from the table's Argument::required. A repeated option overwrites the earlier one, so
// "-p 1 -p 2" prints 2.
void Apply(Reading& reading, OptionId option, std::optional<std::string_view> value) {
    Options& options = reading.options;
    switch (option) {
        case OptionId::print:
            options.action = Action::print;
            options.screen = std::string(*value);
            break;
        case OptionId::format:
            reading.formatGiven = true;
            if (const auto format = Lookup(formatNames, *value)) {
                options.format = *format;
            } else {
                reading.error = "invalid format " + Quoted(*value) + " (text, ansi, html or svg)";
            }
            break;
        case OptionId::colour:
            reading.colourGiven = true;
            if (!value) {
                options.colour = ColourWhen::always;
            } else if (const auto when = Lookup(colourNames, *value)) {
                options.colour = *when;
            } else {
                reading.error =
                    "invalid argument " + Quoted(*value) + " for '--color' (auto, always or never)";
            }
            break;
        case OptionId::list:
            // Only noted, not made the action yet, so that --list with --print is caught in either
            // order.
            reading.listGiven = true;
            break;
        case OptionId::help:
            options.action = Action::help;
            reading.done = true;
            break;
        case OptionId::version:
            options.action = Action::version;
            reading.done = true;
            break;
    }
}

// A long option, "--name" or "--name=value"; may take the next argument as its value.
void ReadLong(Reading& reading, std::span<const std::string_view> arguments, std::size_t& at) {
    const std::string_view word = arguments[at].substr(2);
    const std::size_t equals = word.find('=');
    // Without '=', equals is npos and the name is the whole word. "--format=html" splits into
    // "format" and "html".
    const std::string_view name = word.substr(0, equals);
    for (const OptionForm& option : optionTable) {
        if (option.longName != name) {
            continue;
        }
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            if (option.argument == Argument::none) {
                reading.error = "option '--" + std::string(name) + "' doesn't allow an argument";
                return;
            }
            value = word.substr(equals + 1);
        } else if (option.argument == Argument::required) {
            if (at + 1 >= arguments.size()) {
                reading.error = "option '--" + std::string(name) + "' requires an argument";
                return;
            }
            // Advancing the caller's index consumes the value. The next word is taken whatever it
            // looks like, so "--print --list" asks for a screen named "--list".
            value = arguments[++at];
        }
        Apply(reading, option.id, value);
        return;
    }
    // The 2 covers the dashes, and any value is cut off: "--colour=never" is reported as
    // "--colour".
    reading.error = "unrecognized option " + Quoted(arguments[at].substr(0, 2 + name.size()));
}

// A cluster of short options, "-lh" or "-p3" or "-p 3".
void ReadShort(Reading& reading, std::span<const std::string_view> arguments, std::size_t& at) {
    const std::string_view cluster = arguments[at];
    // Starts at 1 to pass the dash. It also stops once Apply sets done, so in "-hx" the x is never
    // looked at.
    for (std::size_t i = 1; i < cluster.size() && !reading.error && !reading.done; ++i) {
        const auto option = std::ranges::find(optionTable, cluster[i], &OptionForm::shortName);
        if (option == optionTable.end()) {
            reading.error = "invalid option -- " + Quoted(cluster.substr(i, 1));
            return;
        }
        if (option->argument == Argument::none) {
            Apply(reading, option->id, std::nullopt);
            continue;
        }
        // The only short option with a value takes the rest of the cluster, or the next word.
        std::string_view value = cluster.substr(i + 1);
        if (value.empty()) {
            if (at + 1 >= arguments.size()) {
                reading.error = "option requires an argument -- " + Quoted(cluster.substr(i, 1));
                return;
            }
            value = arguments[++at];
        }
        // In "-lp3", l is noted first, then p takes "3" as its value and the cluster ends there.
        Apply(reading, option->id, value);
        return;
    }
}

}  // namespace

Options ParseOptions(std::span<const std::string_view> arguments) {
    Reading reading;
    std::optional<std::string_view> operand;  // the first
    std::optional<std::string> topic;         // all of them, joined by spaces
    bool optionsEnded = false;
    // Stopping at the first error or done makes order matter: "--help --bogus" shows the help,
    // while "--bogus --help" is a usage error.
    for (std::size_t at = 0; at < arguments.size() && !reading.error && !reading.done; ++at) {
        const std::string_view word = arguments[at];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && word.starts_with("--")) {
            // May move at forward by one, past a value it took; the loop's own increment then goes
            // on from there.
            ReadLong(reading, arguments, at);
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            ReadShort(reading, arguments, at);
        } else {
            // Keeps the first operand, to be quoted if it proves to be one too many, while topic
            // goes on growing: "option" then "switches" becomes "option switches".
            operand = operand.value_or(word);
            topic = topic ? *topic + " " + std::string(word) : std::string(word);
        }
    }
    if (reading.error) {
        return UsageError(*reading.error);
    }
    Options& options = reading.options;
    // Comes before the checks on combinations, so "-l -p 1 --help" still shows the help.
    if (reading.done) {
        return options;
    }
    // Help and version have returned by now, so the action here is either print or the default,
    // guide.
    const bool printing = options.action == Action::print;
    if (operand && printing) {
        return UsageError("extra operand " + Quoted(*operand));
    }
    if (reading.listGiven && printing) {
        return UsageError("--list and --print cannot be used together");
    }
    if (reading.listGiven && topic) {
        return UsageError("--list and a topic to open (" + Quoted(*topic) +
                          ") cannot be used together");
    }
    // Set only after the conflicts with --print and a topic are ruled out. The action is then no
    // longer guide, so no topic is stored below.
    if (reading.listGiven) {
        options.action = Action::list;
    }
    // Applies to --list as well as to the guide. When both options were given, the message names
    // --format.
    if (!printing && (reading.formatGiven || reading.colourGiven)) {
        return UsageError(std::string(reading.formatGiven ? "--format" : "--color") +
                          " is an option of --print");
    }
    if (options.action == Action::guide) {
        options.topic = std::move(topic);
    }
    return options;
}

}  // namespace cli
