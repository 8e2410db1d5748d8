#pragma once

#include <optional>
#include <vector>

#include "cli/options.h"
#include "pc/keyboard.h"

// The front door: what lha-guide does with its command line, other than starting the guide.
namespace cli {

// The command line, from main's arguments.
Options ReadCommandLine(int argc, char** argv);

// Does what the options ask (anything but starting the guide) and returns the exit status.
int RunCommand(const Options& options);

// For the guide: the keys to type ahead of it that open it where the options ask (none for
// the title); nothing, after a usage error on standard error, when they name no topic to open.
std::optional<std::vector<pc::Keystroke>> GuideTypeAhead(const Options& options);

}  // namespace cli
