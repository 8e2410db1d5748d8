#include "cli/command.h"
#include "guide/guide_main.h"
#include "guide/screen_size.h"
#include "pc/shown_program.h"
#include "terminal/terminal_host.h"

namespace {

// The guide as the terminal host shows it.
constexpr pc::ShownProgram shownGuide{
    .columns = guide::layoutColumns,
    .rows = guide::layoutRows,
    .name = "lha-guide",
    .cannotShowHint = "to write a screen there, use --print; see --help",
};

}  // namespace

int main(int argc, char** argv) {
    const cli::Options options = cli::ReadCommandLine(argc, argv);
    if (options.action != cli::Action::guide) {
        return cli::RunCommand(options);
    }
    if (!terminal::StartTerminalHost(shownGuide)) {
        return 1;
    }
    guide::GuideMain();
}
