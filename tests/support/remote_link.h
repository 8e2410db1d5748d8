#pragma once

// A program run on a "remote" machine over a real link, all on 127.0.0.1: OpenSSH's server
// started with a configuration, host key and authorized key of its own in a temporary
// directory, its client with a configuration of its own, and between them a relay that
// delays and throttles each direction (or mosh, over its own UDP link; or a serial console:
// a plain byte stream through the same relay between a serial terminal program and the
// program on a pseudo-terminal, support/serial_line.cpp). On the server the program runs
// under a stand-in for the shell that records how it ended and what arrived on the terminal
// after it (support/remote_shell.cpp). The user's terminal is a guide_pty::Session running
// the client command.

#include <sys/types.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/guide_pty.h"

namespace remote_link {

using guide_pty::Clock;
using std::chrono::milliseconds;

struct Link {
    const char* name;
    milliseconds delay{0};  // one way
    milliseconds jitter{0};
    long bytesPerSecond = 0;  // 0: no limit
    bool relayed = true;      // false: the client talks to the server directly

    milliseconds WorstRoundTrip() const { return 2 * (delay + jitter); }
};

// The links the tests and the bench run over: this machine, round trips from a far server
// to a congested satellite hop, and two serial-speed lines.
inline constexpr Link local{"Local", milliseconds(0), milliseconds(0), 0, false};
inline constexpr Link roundTrip140{"RoundTrip140ms", milliseconds(70), milliseconds(7)};
inline constexpr Link roundTrip600{"RoundTrip600ms", milliseconds(300), milliseconds(30)};
inline constexpr Link roundTrip1600{"RoundTrip1600ms", milliseconds(800), milliseconds(80)};
inline constexpr Link roundTrip3000{"RoundTrip3s", milliseconds(1500), milliseconds(150)};
inline constexpr Link line9600{"Line9600Bps", milliseconds(10), milliseconds(2), 960};
inline constexpr Link line56k{"Line56Kbps", milliseconds(50), milliseconds(5), 5600};
inline constexpr std::array<Link, 7> links = {
    local, roundTrip140, roundTrip600, roundTrip1600, roundTrip3000, line9600, line56k};

// The test programs the run needs, built beside the test.
struct Helpers {
    std::string relay;        // support/link_relay.cpp
    std::string remoteShell;  // support/remote_shell.cpp
    std::string serialLine;   // support/serial_line.cpp
};

// ssh: OpenSSH through the relay; mosh: mosh's own link, undelayed; serial: the bytes alone
// through the relay, as on a serial console.
enum class Over { ssh, mosh, serial };

// What this machine lacks to run over ssh or mosh, in words; empty when nothing.
std::string Missing(Over over);

class RemoteRun {
  public:
    RemoteRun(const Link& link, Helpers helpers, Over over = Over::ssh);
    ~RemoteRun();  // the servers, the relay and the program are ended, the directory removed
    RemoteRun(const RemoteRun&) = delete;
    RemoteRun& operator=(const RemoteRun&) = delete;

    // Why the set-up failed, with the end of the servers' logs; empty when it did not.
    const std::string& Failure() const { return failure_; }
    // The user's terminal for a program run on the server: its command and environment.
    // For mosh the server is started here; the client command then joins it. For a serial
    // console, its end (a pseudo-terminal of the terminal's size) and the relay are started
    // here; the client command is the serial terminal program.
    guide_pty::Options Terminal(const std::vector<std::string>& program, unsigned short rows = 25,
                                unsigned short columns = 80);
    // Plays the terminal until the shell stand-in is ready, makes the link slow and starts
    // the program: when the program was told to start, none when that failed.
    std::optional<Clock::time_point> Go(guide_pty::Session& terminal);

    // A file the shell stand-in wrote (see remote_shell.cpp), once it is there, playing the
    // terminal meanwhile; none at the terminal's bound.
    std::optional<std::string> WaitForRecord(guide_pty::Session& terminal, const char* name);
    std::optional<std::string> Record(const char* name) const;
    // The program's pid on the server, once known.
    std::optional<pid_t> ProgramPid(guide_pty::Session& terminal);
    // The link is cut: the relay is killed.
    void Drop();
    // The end of the servers' and the relay's logs, to say why a run went wrong.
    std::string Logs() const;
    // How long the shell stand-in reads after the program ends: a few round trips.
    milliseconds ReadSpan() const;

  private:
    bool Run(const std::vector<std::string>& command, const std::string& log);
    bool StartSshServer();
    bool StartRelay();
    bool StartSerialConsole(const std::vector<std::string>& program, unsigned short rows,
                            unsigned short columns);
    std::string Path(const std::string& name) const { return directory_ + "/" + name; }
    std::vector<std::string> ServerCommand(const std::vector<std::string>& program) const;

    Link link_;
    Helpers helpers_;
    Over over_;
    std::string directory_;
    std::string failure_;
    pid_t sshd_ = -1;
    pid_t relay_ = -1;
    pid_t console_ = -1;     // the serial console's end
    pid_t moshServer_ = -1;  // in the background, as its log says
    int serverPort_ = 0;     // sshd's or the serial console's
    int clientPort_ = 0;
};

// The bytes a hex record stands for, with escape sequences shown readably (ESC as "ESC").
std::string Readable(const std::string& hex);

}  // namespace remote_link
