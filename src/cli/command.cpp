/*
 * Turns main's arguments into a result: ReadCommandLine wraps them as views for ParseOptions, and
 * RunCommand dispatches on the action that comes back. Help, version and list each build their
 * text and hand it to WriteOut, whose return value becomes the exit status. GuideTypeAhead serves
 * the remaining action, the guide itself, by translating the topic into keystrokes through
 * KeysToOpen. Nothing is kept here between calls.
 */
#include "cli/command.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/opening_keys.h"
#include "cli/print_command.h"
#include "cli/standard_output.h"
#include "cli/topics.h"
#include "cli/version.h"

namespace cli {

namespace {

constexpr std::string_view helpText =
    "Usage: lha-guide [TOPIC]\n"
    "  or:  lha-guide -p SCREEN [--format FORMAT] [--color[=WHEN]]\n"
    "  or:  lha-guide -l | -h | -V\n"
    "A full-screen, menu-driven guide to the command line of the LHA v2.13 archiver.\n"
    "TOPIC opens it at a page: 1 to 13 or words of a topic's title; title: the menu.\n"
    "  -p, --print SCREEN   print a screen: title, all, 1 to 13, or words of a topic\n"
    "      --format FORMAT  text, ansi, html or svg; default: ansi or text by --color\n"
    "      --color[=WHEN]   auto (a tty and no NO_COLOR), always, never; bare: always\n"
    "  -l, --list           list the topics by number and title\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n";

int Help() {
    return WriteOut(helpText);
}

int Version() {
    return WriteOut("lha-guide " + std::string(programVersion) +
                    "\nCopyright (c) 2026 the lha-guide authors\nMIT License\n");
}

int List() {
    std::string text;
    // The whole list is gathered into one string first, so it goes out in a single write with a
    // single status.
    for (const Topic& topic : GuideTopics()) {
        char number[8];
        // Width 2 lines the titles up: topic 3 gives " 3  " and topic 13 gives "13  ".
        std::snprintf(number, sizeof number, "%2d  ", topic.number);
        text += number + topic.title + "\n";
    }
    return WriteOut(text);
}

}  // namespace

Options ReadCommandLine(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    // Starts at 1 because argv[0] is the program's name, which ParseOptions does not expect.
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return ParseOptions(arguments);
}

int RunCommand(const Options& options) {
    switch (options.action) {
        case Action::help:
            return Help();
        case Action::version:
            return Version();
        case Action::list:
            return List();
        case Action::print:
            return PrintScreen(options);
        case Action::usageError:
        case Action::guide:
            break;
    }
    return ReportUsageError(options.error);
}

std::optional<std::vector<pc::Keystroke>> GuideTypeAhead(const Options& options) {
    // With no topic given, "title" stands in; it yields neither keys nor an error, so the caller
    // gets an empty vector, which is distinct from nullopt.
    OpeningKeys opening = KeysToOpen(options.topic.value_or("title"));
    if (!opening.error.empty()) {
        ReportUsageError(opening.error);
        return std::nullopt;
    }
    return std::move(opening.keys);
}

}  // namespace cli
