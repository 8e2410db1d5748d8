// The guide run as users run it on a machine they reach over a network: the real OpenSSH
// client and server on 127.0.0.1 with a relay between them that delays and throttles each
// direction (or, as on a serial console, the bytes alone through the same relay), the user's
// terminal played as xterm plays it, and on the server a stand-in for the shell that reads
// what reaches the terminal after the guide has exited. On every link
// and every way out nothing may reach it, the terminal's modes are as they were, and the exit
// status is the one the manual page gives.

#include "support/remote_link.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "named_cases.h"
#include "support/guide_pty.h"

namespace {

using guide_pty::Clock;
using guide_pty::Session;
using remote_link::Link;
using remote_link::Over;
using remote_link::RemoteRun;
using std::chrono::milliseconds;
using test_support::CaseName;
using test_support::PrintTo;

const remote_link::Helpers helpers{LINK_RELAY_PROGRAM, REMOTE_SHELL_PROGRAM, SERIAL_LINE_PROGRAM};
constexpr const char* guideProgram = LHA_GUIDE_PROGRAM;

constexpr std::string_view sizeNotice = "needs a terminal of at least";
constexpr std::string_view deletingHeading = "DELETING a file";
constexpr std::string_view selfExtractingHeading = "SELF-EXTRACTING FILES";
constexpr std::string_view stopped = "[stopped]";
// A mouse moved with no button held, at a place outside the menu, as SGR reports it.
constexpr std::string_view mouseMotion = "\x1b[<35;5;20M";
constexpr std::string_view mouseReportsOff = "\x1b[?1006l";

bool Shows(const Session& terminal, std::string_view text, std::size_t from = 0) {
    return terminal.Output().find(text, from) != std::string::npos;
}

// The menu is drawn to its end from offset from on.
bool MenuShown(const Session& terminal, std::size_t from = 0) {
    const std::size_t menu = terminal.Output().find(guide_pty::mouseReportsOn, from);
    return menu != std::string::npos && Shows(terminal, guide_pty::frameEnd, menu);
}

// The machine lacks what the link needs: skipped, or a failure where nothing may be skipped.
bool Unavailable(Over over) {
    const std::string missing = remote_link::Missing(over);
    if (missing.empty()) {
        return false;
    }
    if (std::getenv("LHA_NO_SKIP") != nullptr) {
        ADD_FAILURE() << "missing:" << missing;
    } else {
        std::cout << "skipped: missing" << missing << "\n";
    }
    return true;
}

// One run of the guide over a link, up to the point where the test acts on it.
struct GuideRun {
    RemoteRun remote;
    Session terminal;

    GuideRun(const Link& link, unsigned short rows = 25, Over over = Over::ssh)
        : remote(link, helpers, over), terminal(Options(remote, rows)) {}

    static guide_pty::Options Options(RemoteRun& remote, unsigned short rows) {
        return remote.Terminal({guideProgram}, rows);
    }
};

#define ASSERT_STARTED(run)                                                \
    ASSERT_TRUE((run).remote.Failure().empty()) << (run).remote.Failure(); \
    ASSERT_TRUE((run).terminal.Started());                                 \
    ASSERT_TRUE((run).remote.Go((run).terminal))                           \
        << "the shell stand-in never became ready" << (run).remote.Logs()

// How the guide ended, what the terminal's modes were and what reached the shell after it.
void ExpectLeftClean(GuideRun& run, const std::string& status) {
    const std::optional<std::string> ended = run.remote.WaitForRecord(run.terminal, "status");
    ASSERT_TRUE(ended) << "the shell stand-in recorded no end";
    EXPECT_EQ(*ended, status);
    EXPECT_EQ(run.remote.Record("after"), run.remote.Record("before")) << "terminal modes";
    const std::string left = run.remote.Record("left").value_or("?");
    EXPECT_EQ(left, "\n") << "left for the shell: " << remote_link::Readable(left);
    EXPECT_TRUE(run.terminal.WaitForEnd()) << "the client did not end";
}

// From a topic page, any key back to the menu, and Esc from there.
testing::AssertionResult BackToMenuThenEsc(Session& terminal) {
    const std::size_t page = terminal.Output().size();
    terminal.Send("x");
    if (!terminal.ReadUntil([&] { return MenuShown(terminal, page); })) {
        return testing::AssertionFailure() << "no menu after the page";
    }
    terminal.Send(guide_pty::escapeKey);
    return testing::AssertionSuccess();
}

// ---- Ways out, on a table of links ----

enum class Way {
    esc,
    quit,
    escAtSizeNotice,
    topicThenEsc,
    term,
    interrupt,
    hangUp,
    suspendThenEsc
};

struct WayOut {
    const char* name;
    Way way;
    const char* status;  // as the shell stand-in records it
};

constexpr WayOut esc{"Esc", Way::esc, "exit 0\n"};
constexpr WayOut quit{"Quit", Way::quit, "exit 0\n"};
constexpr WayOut escAtSizeNotice{"EscAtSizeNotice", Way::escAtSizeNotice, "exit 0\n"};
constexpr WayOut topicThenEsc{"TopicThenEsc", Way::topicThenEsc, "exit 0\n"};
constexpr WayOut term{"Term", Way::term, "signal 15\n"};
constexpr WayOut interrupt{"Interrupt", Way::interrupt, "signal 2\n"};
constexpr WayOut hangUp{"HangUp", Way::hangUp, "signal 1\n"};
constexpr WayOut suspendThenEsc{"SuspendFgThenEsc", Way::suspendThenEsc, "exit 0\n"};

struct LinkCase {
    std::string name;
    Link link;
    WayOut out;
    Over over = Over::ssh;
};

// Every way out on this machine, on the fastest and the slowest links and on the slowest
// line; the common ways on the links between and on a 9600 bps serial console.
std::vector<LinkCase> LinkCases() {
    const std::vector<WayOut> every = {esc,  quit,      escAtSizeNotice, topicThenEsc,
                                       term, interrupt, hangUp,          suspendThenEsc};
    const std::vector<WayOut> common = {esc, quit, topicThenEsc, term};
    std::vector<LinkCase> cases;
    for (const Link& link : remote_link::links) {
        const std::string_view name = link.name;
        const bool between =
            name == remote_link::roundTrip600.name || name == remote_link::line56k.name;
        for (const WayOut& out : between ? common : every) {
            cases.push_back({std::string(link.name) + out.name, link, out});
        }
    }
    for (const WayOut& out : common) {
        cases.push_back({std::string("Serial") + remote_link::line9600.name + out.name,
                         remote_link::line9600, out, Over::serial});
    }
    return cases;
}

class GuideOverALink : public testing::TestWithParam<LinkCase> {};

TEST_P(GuideOverALink, LeavesNothingForTheShell) {
    const LinkCase& c = GetParam();
    if (Unavailable(c.over)) {
        GTEST_SKIP();
    }
    const bool small = c.out.way == Way::escAtSizeNotice;
    GuideRun run(c.link, small ? 24 : 25, c.over);
    ASSERT_STARTED(run);
    Session& terminal = run.terminal;
    if (small) {
        ASSERT_TRUE(terminal.ReadUntil([&] { return Shows(terminal, sizeNotice); }))
            << "no size notice";
    } else {
        ASSERT_TRUE(terminal.ReadUntil([&] { return MenuShown(terminal); })) << "no menu";
    }

    const auto signal = [&](int number) {
        const std::optional<pid_t> guide = run.remote.ProgramPid(terminal);
        ASSERT_TRUE(guide);
        ASSERT_EQ(kill(*guide, number), 0);
    };
    std::size_t from = terminal.Output().size();
    switch (c.out.way) {
        case Way::esc:
        case Way::escAtSizeNotice:
            terminal.Send(guide_pty::escapeKey);
            break;
        case Way::quit:
            terminal.Send("q");
            break;
        case Way::topicThenEsc:
            terminal.Send("d");
            ASSERT_TRUE(terminal.ReadUntil([&] { return Shows(terminal, deletingHeading, from); }))
                << "no page";
            ASSERT_TRUE(BackToMenuThenEsc(terminal));
            break;
        case Way::term:
            signal(SIGTERM);
            break;
        case Way::interrupt:
            signal(SIGINT);
            break;
        case Way::hangUp:
            signal(SIGHUP);
            break;
        case Way::suspendThenEsc:
            terminal.Send(guide_pty::suspendKey);
            ASSERT_TRUE(terminal.ReadUntil([&] { return Shows(terminal, stopped, from); }))
                << "not stopped";
            from = terminal.Output().size();
            terminal.Send("fg\r");
            ASSERT_TRUE(terminal.ReadUntil([&] { return MenuShown(terminal, from); }))
                << "no menu after fg: "
                << remote_link::Readable(run.remote.Record("left_at_stop").value_or(""));
            EXPECT_EQ(run.remote.Record("left_at_stop"), "\n")
                << "left for the shell at the stop: "
                << remote_link::Readable(run.remote.Record("left_at_stop").value_or(""));
            terminal.Send(guide_pty::escapeKey);
            break;
    }
    ExpectLeftClean(run, c.out.status);
}

INSTANTIATE_TEST_SUITE_P(Links, GuideOverALink, testing::ValuesIn(LinkCases()), CaseName<LinkCase>);

// ---- What users do on a slow link ----

// Keys typed before the title has arrived are kept: the page they ask for is shown.
TEST(GuideOverSlowSsh, KeepsKeysTypedBeforeTheTitleArrived) {
    if (Unavailable(Over::ssh)) {
        GTEST_SKIP();
    }
    GuideRun run(remote_link::roundTrip600);
    ASSERT_STARTED(run);
    Session& terminal = run.terminal;
    ASSERT_FALSE(Shows(terminal, guide_pty::frameEnd));
    terminal.Send("d");
    ASSERT_TRUE(terminal.ReadUntil([&] { return Shows(terminal, deletingHeading); }))
        << "the key typed ahead was lost";
    ASSERT_TRUE(BackToMenuThenEsc(terminal));
    ExpectLeftClean(run, "exit 0\n");
}

// A mouse still moving when Esc is pressed: the reports sent until the terminal has been
// told to stop are on their way as the guide leaves.
TEST(GuideOverSlowSsh, MouseReportsInFlightAtEscDoNotReachTheShell) {
    if (Unavailable(Over::ssh)) {
        GTEST_SKIP();
    }
    GuideRun run(remote_link::roundTrip600);
    ASSERT_STARTED(run);
    Session& terminal = run.terminal;
    ASSERT_TRUE(terminal.ReadUntil([&] { return MenuShown(terminal); }));
    constexpr auto apart = milliseconds(10);
    for (int report = 0; report < 15; ++report) {
        terminal.Send(mouseMotion);
        terminal.ReadFor(apart);
    }
    const std::size_t escaped = terminal.Output().size();
    terminal.Send(guide_pty::escapeKey);
    // As a terminal does: reports go on until it reads that they are to stop.
    int inFlight = 0;
    for (; inFlight < 500 && !Shows(terminal, mouseReportsOff, escaped); ++inFlight) {
        terminal.Send(mouseMotion);
        terminal.ReadFor(apart);
    }
    EXPECT_GT(inFlight, 10) << "too few reports after the Esc to be in flight";
    ExpectLeftClean(run, "exit 0\n");
}

// Key repeat on a 9600 bps line: 40 Down arrows 30 ms apart, over ssh (each key a packet of
// its own) and on a serial console (each key its three bytes). The screen ends on the entry
// they lead to, and the line is sent the newest screen, not every screen in between.
struct SlowLineCase {
    const char* name;
    Over over;
};

class GuideOnASlowLine : public testing::TestWithParam<SlowLineCase> {};

TEST_P(GuideOnASlowLine, HeldKeysEndOnTheRightEntryInFewFrames) {
    if (Unavailable(GetParam().over)) {
        GTEST_SKIP();
    }
    GuideRun run(remote_link::line9600, 25, GetParam().over);
    ASSERT_STARTED(run);
    Session& terminal = run.terminal;
    ASSERT_TRUE(terminal.ReadUntil([&] { return MenuShown(terminal); }));
    terminal.WaitQuiet(milliseconds(300));
    const std::size_t burst = terminal.Output().size();
    constexpr int keys = 40;
    for (int key = 0; key < keys; ++key) {
        terminal.Send(guide_pty::downArrow, key * milliseconds(30));
    }
    ASSERT_TRUE(terminal.ReadUntil([&] { return !terminal.Sending(); }));
    terminal.WaitQuiet(milliseconds(500));
    std::size_t frames = 0;
    for (std::size_t at = terminal.Output().find(guide_pty::frameEnd, burst);
         at != std::string::npos; at = terminal.Output().find(guide_pty::frameEnd, at + 1)) {
        ++frames;
    }
    EXPECT_LT(frames, static_cast<std::size_t>(keys / 2)) << "frames for " << keys << " keys";
    // Forty steps down a menu of fourteen entries, from the first: the thirteenth topic.
    const std::size_t settled = terminal.Output().size();
    terminal.Send("\r");
    EXPECT_TRUE(terminal.ReadUntil([&] { return Shows(terminal, selfExtractingHeading, settled); }))
        << "not on the Self-Extracting entry";
    ASSERT_TRUE(BackToMenuThenEsc(terminal));
    ExpectLeftClean(run, "exit 0\n");
}

INSTANTIATE_TEST_SUITE_P(Links, GuideOnASlowLine,
                         testing::Values(SlowLineCase{"Ssh", Over::ssh},
                                         SlowLineCase{"SerialConsole", Over::serial}),
                         CaseName<SlowLineCase>);

// ---- A connection that is gone ----

enum class Drop { relay, client };

struct DropCase {
    const char* name;
    Drop drop;
};

class GuideOverADroppedLink : public testing::TestWithParam<DropCase> {};

// Nobody is left to leak to: the guide ends promptly, as on a terminal that has gone.
TEST_P(GuideOverADroppedLink, EndsPromptly) {
    if (Unavailable(Over::ssh)) {
        GTEST_SKIP();
    }
    const Link& link = remote_link::roundTrip600;
    GuideRun run(link);
    ASSERT_STARTED(run);
    Session& terminal = run.terminal;
    ASSERT_TRUE(terminal.ReadUntil([&] { return MenuShown(terminal); }));
    ASSERT_TRUE(run.remote.ProgramPid(terminal));
    const Clock::time_point dropped = Clock::now();
    if (GetParam().drop == Drop::relay) {
        run.remote.Drop();
    } else {
        ASSERT_TRUE(terminal.Signal(SIGKILL));
    }
    const std::optional<std::string> ended = run.remote.WaitForRecord(terminal, "ended");
    ASSERT_TRUE(ended) << "the guide did not end";
    // The monotonic clock of the server's record is this machine's steady clock.
    const Clock::time_point at{std::chrono::nanoseconds(std::atoll(ended->c_str()))};
    // The client's end reaches the server one way later; beyond that, no wait of the guide's.
    EXPECT_LT(at - dropped, link.delay + link.jitter + milliseconds(1000));
}

INSTANTIATE_TEST_SUITE_P(Drops, GuideOverADroppedLink,
                         testing::Values(DropCase{"RelayKilled", Drop::relay},
                                         DropCase{"ClientKilled", Drop::client}),
                         CaseName<DropCase>);

// ---- mosh ----

TEST(GuideOverMosh, ShowsTheTitleAndEscLeavesNothingForTheShell) {
    if (Unavailable(Over::mosh)) {
        GTEST_SKIP();
    }
    GuideRun run(remote_link::local, 25, Over::mosh);
    ASSERT_STARTED(run);
    Session& terminal = run.terminal;
    // mosh draws its own copy of the screen: the text is there (the highlighted letter in a
    // colour of its own), the guide's sequences not.
    ASSERT_TRUE(terminal.ReadUntil([&] { return Shows(terminal, "elf-Extracting files SFX"); }))
        << "no menu in: " << terminal.Output();
    terminal.Send(guide_pty::escapeKey);
    ExpectLeftClean(run, "exit 0\n");
}

}  // namespace
