#pragma once

#include "cli/options.h"

// The front door: what lha-guide does with its command line, other than starting the guide.
namespace cli {

// The command line, from main's arguments.
Options ReadCommandLine(int argc, char** argv);

// Does what the options ask (anything but starting the guide) and returns the exit status.
int RunCommand(const Options& options);

}  // namespace cli
