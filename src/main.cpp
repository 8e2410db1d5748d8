/*
 * Runs one command and returns its result, or starts the terminal host and enters the guide, which
 * never returns.
 */
#include "cli/command.h"
#include "cli/shown_guide.h"
#include "guide/guide_main.h"
#include "terminal/terminal_host.h"

int main(int argc, char** argv) {
    const cli::Options options = cli::ReadCommandLine(argc, argv);
    if (options.action != cli::Action::guide) {
        return cli::RunCommand(options);
    }
    if (!terminal::StartTerminalHost(cli::shownGuide)) {
        return 1;
    }
    guide::GuideMain();
}
