#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The command line of lha-guide, read into one record. Pure: it neither prints nor exits.
namespace cli {

enum class Action { guide, help, version, list, print, usageError };
enum class Format { automatic, text, ansi, html, svg };
enum class ColourWhen { automatic, always, never };

struct Options {
    Action action = Action::guide;
    std::string screen;  // for print, as given
    // For guide: the topic to open, the operands as given joined by spaces; none for the title.
    std::optional<std::string> topic;
    Format format = Format::automatic;
    ColourWhen colour = ColourWhen::automatic;
    std::string error;  // for usageError: what was wrong, one line without the program's name
};

// The arguments after the program's name. Options and operands may come in any order; "--"
// ends the options. --help and --version act where they stand, as soon as they are read. The
// operands name a topic for the guide to open, as words of one name (`lha-guide option
// switches`); they are not looked up here.
Options ParseOptions(std::span<const std::string_view> arguments);

}  // namespace cli
