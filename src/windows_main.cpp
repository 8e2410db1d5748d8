/*
 * Answers a command line either with the exit code of cli::RunCommand or by opening the guide in
 * the console, taken over only once GuideTypeAhead has yielded its keystrokes.
 */
#include "cli/command.h"
#include "cli/shown_guide.h"
#include "cli/standard_output.h"
#include "guide/guide_main.h"
#include "windows/console_host.h"

int main(int argc, char** argv) {
    const cli::Options options = cli::ReadCommandLine(argc, argv);
    if (options.action != cli::Action::guide) {
        return cli::RunCommand(options);
    }
    const auto typeAhead = cli::GuideTypeAhead(options);
    if (!typeAhead) {
        return cli::exitUsage;
    }
    if (!windows::StartConsoleHost(cli::shownGuide, *typeAhead)) {
        return 1;
    }
    guide::GuideMain();
}
