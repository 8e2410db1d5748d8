// The Windows build where its users meet it, under Wine: the guide in a real terminal (tmux)
// as Wine's terminal console draws it, and the command line, which must answer exactly as the
// Linux build does.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ansi_colour.h"
#include "e2e/golden_screen.h"
#include "e2e/tmux_session.h"
#include "named_cases.h"
#include "support/guide_pty.h"

namespace {

using e2e::AnsiColour;
using e2e::Golden;
using e2e::Screen;
using e2e::ShowsText;
using e2e::TmuxSession;

constexpr const char* windowsGuide = WINDOWS_GUIDE_PROGRAM;
constexpr const char* linuxGuide = LINUX_GUIDE_PROGRAM;
constexpr const char* wine = WINE_PROGRAM;
constexpr const char* consoleDriver = CONSOLE_DRIVER_PROGRAM;
constexpr const char* goldenDirectory = LHA_GOLDEN_DIR;

const std::vector<std::string> wineEnvironment = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all",
                                                  "WINEDLLOVERRIDES=mscoree,mshtml="};

std::string Quote(const std::string& word) {
    return "'" + word + "'";
}

// The Windows guide with these arguments in the pane, its exit status then written to the
// file status; the pane stays until the test ends.
std::string WindowsGuide(const std::string& arguments = "") {
    return Quote(wine) + " " + Quote(windowsGuide) + arguments +
           "; echo \"exit $?\" > status; exec cat >/dev/null";
}

Golden ReadGolden(const std::string& name) {
    return e2e::ReadGolden(goldenDirectory, name);
}

struct Probe {
    const char* what;
    int column;
    int row;
};

// The driver and the guide it starts share one console: Wine's terminal console on a
// pseudo-terminal of 80 by 25. The driver reads the screen buffer and types, and writes what
// it found (tests/windows/console_driver.cpp says what it checks) to its report.
TEST(WindowsGuideInItsConsole, DriverFindsEveryScreenAndTheConsoleHandedBack) {
    const std::string report = std::filesystem::temp_directory_path() /
                               ("guide-driver-" + std::to_string(getpid()) + ".txt");
    std::vector<std::string> environment = wineEnvironment;
    environment.push_back("TERM=xterm-256color");
    guide_pty::Session session({.command = {wine, consoleDriver, std::string("Z:") + windowsGuide,
                                            std::string("Z:") + goldenDirectory, "Z:" + report},
                                .environment = environment,
                                // The driver bounds each of its own waits; this bounds them all.
                                .patience = std::chrono::minutes(3)});
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitForEnd());
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    std::filesystem::remove(report);
    EXPECT_TRUE(WIFEXITED(session.Status()) && WEXITSTATUS(session.Status()) == 0) << text.str();
    EXPECT_TRUE(text.str().ends_with("passed\n")) << text.str();
}

// Cells whose colours Wine's terminal console draws as the attribute says. It draws light
// grey as the terminal's default foreground, and puts some cells after an entry's text and
// the frame's right side on the default background: those are not probed.
constexpr std::array<Probe, 7> titleProbes = {{
    {"the logo", 6, 3},
    {"the menu's title", 33, 2},
    {"the bar", 30, 4},
    {"a hot key", 30, 5},
    {"an entry's text", 31, 5},
    {"the shadow", 73, 4},
    {"the credit line", 38, 24},
}};

TEST(WindowsGuideInTmux, TitleScreenAsWineDrawsIt) {
    const Golden golden = ReadGolden("title_screen");
    TmuxSession session;
    ASSERT_TRUE(session.Start(WindowsGuide(), {.environment = wineEnvironment}));
    const auto title = session.WaitFor(
        [&](const Screen& screen) { return ShowsText(screen, golden.text); }, "the title screen");
    ASSERT_TRUE(title);
    for (const Probe& probe : titleProbes) {
        const int attribute = golden.cells.AttributeAt(probe.column - 1, probe.row - 1);
        const e2e::Cell& cell = title->At(probe.column, probe.row);
        EXPECT_EQ(cell.foreground, AnsiColour(attribute & 0x0F)) << probe.what << " foreground";
        EXPECT_EQ(cell.background, AnsiColour(attribute >> 4)) << probe.what << " background";
    }
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 0\n");
}

// Opened at a topic: its page, then a space shows the title screen and Esc leaves.
TEST(WindowsGuideInTmux, OpensAtATopic) {
    const Golden page = ReadGolden("topic_6");
    const Golden title = ReadGolden("title_screen");
    TmuxSession session;
    ASSERT_TRUE(session.Start(WindowsGuide(" 6"), {.environment = wineEnvironment}));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return ShowsText(screen, page.text); },
                                "page 6"));
    ASSERT_TRUE(session.Keys({"Space"}));
    ASSERT_TRUE(session.WaitFor([&](const Screen& screen) { return ShowsText(screen, title.text); },
                                "the title screen"));
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 0\n");
}

// Ctrl-C typed at the terminal: Wine's console sends the guide its control event, and the
// guide ends as Windows ends a console program (the shell sees the status's low byte), its
// picture left in place. The terminal's interrupt reaches the pane's shell too, which is to
// outlive it.
TEST(WindowsGuideInTmux, CtrlCEndsIt) {
    const Golden golden = ReadGolden("title_screen");
    TmuxSession session;
    ASSERT_TRUE(session.Start("trap : INT; " + WindowsGuide(), {.environment = wineEnvironment}));
    ASSERT_TRUE(session.WaitFor(
        [&](const Screen& screen) { return ShowsText(screen, golden.text); }, "the title screen"));
    ASSERT_TRUE(session.Keys({"C-c"}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 58\n");  // 0xC000013A
    const auto left = session.Capture();
    ASSERT_TRUE(left);
    EXPECT_TRUE(ShowsText(*left, golden.text)) << left->Text();
}

// A printed page in the console: the characters, UTF-8 whatever the console's code page, and
// no colour, since Wine's console takes no escape sequences.
TEST(WindowsGuideInTmux, PrintsAPageAsText) {
    const Golden golden = ReadGolden("topic_7");
    TmuxSession session;
    ASSERT_TRUE(session.Start(WindowsGuide(" --print 7"),
                              {.columns = 80, .rows = 30, .environment = wineEnvironment}));
    EXPECT_EQ(session.WaitForFile("status"), "exit 0\n");
    const auto printed = session.Capture();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(ShowsText(*printed, golden.text)) << printed->Text();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(printed->At(column, row).background, e2e::defaultColour)
                << "cell " << column << "," << row;
        }
    }
}

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a command through the shell with no input, its output into a pipe. Wine's start may
// take long on a loaded machine: the test's own time limit bounds it.
CommandRun RunCommand(const std::vector<std::string>& words, const std::string& directory) {
    std::string command;
    for (const std::string& word : words) {
        command += Quote(word) + " ";
    }
    const std::string errors = directory + "/errors";
    command += "</dev/null 2>" + Quote(errors);
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char bytes[4096];
    for (std::size_t count; (count = std::fread(bytes, 1, sizeof bytes, pipe)) > 0;) {
        run.out.append(bytes, count);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errors);
    return run;
}

// The command under Wine, in the tests' prefix.
std::vector<std::string> UnderWine(std::vector<std::string> words) {
    std::vector<std::string> command = {"env"};
    command.insert(command.end(), wineEnvironment.begin(), wineEnvironment.end());
    command.push_back(wine);
    command.insert(command.end(), words.begin(), words.end());
    return command;
}

// A temporary directory of the test's own.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "guide-wine-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
};

class WindowsCommandLine : public testing::TestWithParam<CommandCase> {};

// Into a pipe: the same bytes, messages and exit status as the Linux build.
TEST_P(WindowsCommandLine, AnswersAsTheLinuxBuildDoes) {
    const CommandCase& c = GetParam();
    const Scratch scratch;
    std::vector<std::string> windowsCommand = {windowsGuide};
    std::vector<std::string> linuxCommand = {linuxGuide};
    windowsCommand.insert(windowsCommand.end(), c.arguments.begin(), c.arguments.end());
    linuxCommand.insert(linuxCommand.end(), c.arguments.begin(), c.arguments.end());
    const CommandRun onWindows = RunCommand(UnderWine(windowsCommand), scratch.Path());
    const CommandRun onLinux = RunCommand(linuxCommand, scratch.Path());
    EXPECT_EQ(onWindows.status, onLinux.status) << onWindows.err;
    EXPECT_EQ(onWindows.err, onLinux.err);
    EXPECT_TRUE(onWindows.out == onLinux.out) << "Windows:\n"
                                              << onWindows.out << "\nLinux:\n"
                                              << onLinux.out;
}

using test_support::CaseName;
using test_support::PrintTo;

INSTANTIATE_TEST_SUITE_P(
    Options, WindowsCommandLine,
    testing::Values(CommandCase{"Help", {"--help"}}, CommandCase{"Version", {"--version"}},
                    CommandCase{"List", {"--list"}},
                    CommandCase{"PrintIntoAPipeIsText", {"--print", "title"}},
                    CommandCase{"PrintAnsi", {"--print", "7", "--format", "ansi"}},
                    CommandCase{"PrintAllPages", {"--print", "all", "--color=never"}},
                    CommandCase{"PrintHtml", {"--print", "3", "--format", "html"}},
                    CommandCase{"PrintSvg", {"--print", "title", "--format", "svg"}},
                    CommandCase{"PrintByWords", {"-p", "self extracting"}},
                    CommandCase{"UsageError", {"--frobnicate"}},
                    CommandCase{"TopicNamingNone", {"zip"}}, CommandCase{"TopicAll", {"all"}},
                    CommandCase{"TopicWithList", {"--list", "adding"}}),
    CaseName<CommandCase>);

TEST(WindowsGuide, SaysSoWhenItsOutputIsNoConsole) {
    const Scratch scratch;
    const CommandRun result = RunCommand(UnderWine({windowsGuide}), scratch.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "lha-guide: standard output is not a console (to write a screen there, use "
              "--print; see --help)\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
