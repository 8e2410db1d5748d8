/*
 * Prints screens of the guide on standard output. PrintScreen has ChooseScreen resolve the name,
 * settles the format, captures the screens by running the guide, and renders them into one string
 * that goes out in a single WriteOut. An unknown name ends as a usage error and a capture that
 * throws as a failure, both before anything reaches standard output.
 */
#include "cli/print_command.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli/capture.h"
#include "cli/screen_choice.h"
#include "cli/standard_output.h"
#include "cli/topics.h"
#include "print/ansi_writer.h"
#include "print/html_writer.h"
#include "print/svg_writer.h"
#include "print/text_writer.h"

namespace cli {

namespace {

// Colour by default only to a terminal (or a console that shows it), and only where NO_COLOR is not
// set to something.
Format DefaultFormat(ColourWhen colour) {
    // An explicit always or never is settled before the environment and the terminal are looked
    // at, so it overrides NO_COLOR.
    if (colour == ColourWhen::always) {
        return Format::ansi;
    }
    if (colour == ColourWhen::never) {
        return Format::text;
    }
    const char* noColour = std::getenv("NO_COLOR");
    const bool colourRefused = noColour != nullptr && *noColour != '\0';
    return StandardOutputShowsColour() && !colourRefused ? Format::ansi : Format::text;
}

// A screen as lines of text, in colour for ansi.
void AppendLines(const print::Screen& screen, Format format, std::string& out) {
    if (format == Format::ansi) {
        print::AppendAnsi(screen, out);
    } else {
        print::AppendText(screen, out);
    }
}

// Pages one after another, for reading in a pager: each without its prompt row, a form feed
// on a line of its own between them.
std::string Pages(const std::vector<print::Screen>& screens, Format format) {
    std::string out;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (i > 0) {
            out += "\f\n";
        }
        AppendLines(print::WithoutLastRow(screens[i]), format, out);
    }
    return out;
}

// HTML and SVG get the whole list and the title in one call. The text formats ignore the title,
// and either page through the list or write its first screen with the prompt row kept. Unless
// allPages is set, the list must not be empty, as front() is used unchecked.
std::string Render(const std::vector<print::Screen>& screens, bool allPages, Format format,
                   const std::string& title) {
    std::string out;
    switch (format) {
        case Format::html:
            print::AppendHtml(screens, title, out);
            break;
        case Format::svg:
            print::AppendSvg(screens, title, out);
            break;
        case Format::ansi:
        case Format::text:
        // PrintScreen has replaced automatic by now; if it did arrive, AppendLines would treat it
        // as text.
        case Format::automatic:
            if (allPages) {
                return Pages(screens, format);
            }
            AppendLines(screens.front(), format, out);
            break;
    }
    return out;
}

}  // namespace

int PrintScreen(const Options& options) {
    const std::vector<Topic> topics = GuideTopics();
    const ScreenChoice choice = ChooseScreen(options.screen, topics);
    if (choice.kind == ScreenChoice::Kind::none) {
        return ReportUsageError(choice.error);
    }
    // An explicit --format wins and leaves --color without effect: "--format text --color=always"
    // gives plain text.
    const Format format =
        options.format == Format::automatic ? DefaultFormat(options.colour) : options.format;
    std::vector<print::Screen> screens;
    std::string title = "lha-guide";
    // The output is held back until all captures are done, so a failure on a later page leaves no
    // partial print.
    try {
        switch (choice.kind) {
            case ScreenChoice::Kind::title:
                screens.push_back(CaptureTitleScreen());
                break;
            case ScreenChoice::Kind::topic: {
                // Topics count from 1 and the vector from 0, so topic 3 is topics[2]. This needs
                // GuideTopics to list them in the order of their numbers.
                const Topic& topic = topics[static_cast<std::size_t>(choice.topic - 1)];
                screens.push_back(CaptureTopicPage(topic));
                title += ": " + topic.title;
                break;
            }
            case ScreenChoice::Kind::all:
            // Already returned above as a usage error; named here to complete the switch.
            case ScreenChoice::Kind::none:
                for (const Topic& topic : topics) {
                    screens.push_back(CaptureTopicPage(topic));
                }
                title += ": all topics";
                break;
        }
    } catch (const std::exception& failure) {
        Complain(failure.what());
        return exitFailure;
    }
    return WriteOut(Render(screens, choice.kind == ScreenChoice::Kind::all, format, title));
}

}  // namespace cli
