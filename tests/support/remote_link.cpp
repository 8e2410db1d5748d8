/*
 * Sets up a client and a server on this machine, with an optional slow relay between them, and
 * runs a program at the far end. The constructor makes a private directory that holds the keys,
 * configurations, logs and records, and for ssh it starts the server and relay as well. Terminal
 * then yields the client command, after starting the far end itself for mosh and serial. Once a
 * session runs that command, Go waits for the far side, slows the link and releases the program
 * through a FIFO. Processes report to each other through files in the directory, and the
 * destructor ends what was started.
 */
#include "support/remote_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "support/recorded_files.h"

namespace remote_link {

namespace {

constexpr const char* sshdProgram = "/usr/sbin/sshd";
// Only a label: it ties the client's Host entry and HostKeyAlias to the known_hosts line, so the
// host key is found whatever port the server or relay got. The address itself is given by
// HostName.
constexpr const char* hostAlias = "lha-link-host";
// The bound on any wait for the servers or a record; a slow link's run fits well within it.
constexpr auto setUpBound = std::chrono::seconds(40);
// The relay and the serial line end by themselves after this, whatever becomes of the test.
constexpr int lifetimeSeconds = 300;

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        if (access((directory + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

using recorded_files::Read;

// The temporary stream is closed at the end of the statement, so the text is in the file before a
// program started next reads it.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The last 600 bytes at most, to keep failure messages short. A file that cannot be read gives an
// empty string, which Logs uses to leave it out.
std::string Tail(const std::string& path) {
    const std::string text = Read(path).value_or("");
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// A program started with its standard input from /dev/null and its output to a log.
pid_t Spawn(const std::vector<std::string>& command, const std::string& log) {
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        // Appending keeps what an earlier command wrote to the same log: both ssh-keygen runs
        // share keygen.log. A caller that needs a fresh log has to remove it first.
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        setsid();  // none of the test's signals or terminal
        std::vector<char*> argv;
        for (const std::string& word : command) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. The status is nonzero, so Run reports it as a failure,
        // and _exit leaves the parent's copied stdio buffers and exit handlers alone.
        _exit(127);
    }
    return child;
}

// Takes the pid by reference and resets it, so a second call does nothing. The test for a positive
// pid is essential: kill with -1, the value for "not started", would signal every process the user
// may signal.
void End(pid_t& process) {
    if (process > 0) {
        kill(process, SIGTERM);
        guide_pty::AwaitExit(process, std::chrono::seconds(5));  // killed at the bound
        process = -1;
    }
}

// A port that was free a moment ago; the server that takes it may still lose it to another.
int FreePort() {
    // The address is bound with port 0, which makes the kernel pick a free port, and getsockname
    // then tells which. The result is 0 when a step fails.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    close(probe);
    return port;
}

std::string UserName() {
    const passwd* user = getpwuid(getuid());
    return user != nullptr ? user->pw_name : "root";
}

// Makes one word of a shell command line. Inside single quotes nothing is special except the quote
// itself, which is written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char character : word) {
        quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return quoted + "'";
}

// Waits, up to the set-up bound, for a condition that a process makes true, as long as the
// process runs.
template <typename Condition>
bool Await(pid_t process, Condition condition) {
    // Polls every 5 ms. With no positive pid, only the condition and the deadline end the wait.
    const auto deadline = Clock::now() + setUpBound;
    while (Clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        if (process > 0 && waitpid(process, nullptr, WNOHANG) == process) {
            // The process may have made the condition true between the check above and its exit,
            // so it is checked once more. The waitpid call has already reaped the process here.
            return condition();
        }
        usleep(5000);
    }
    return false;
}

}  // namespace

// Each missing part is added with a leading space, so the text can follow straight on a message.
// Serial needs neither package and gives an empty string.
std::string Missing(Over over) {
    std::string missing;
    if (over == Over::ssh) {
        if (access(sshdProgram, X_OK) != 0) {
            missing += " the OpenSSH server (openssh-server)";
        }
        if (!OnPath("ssh") || !OnPath("ssh-keygen")) {
            missing += " the OpenSSH client (openssh-client)";
        }
    } else if (over == Over::mosh && (!OnPath("mosh-server") || !OnPath("mosh-client"))) {
        missing += " mosh (mosh)";
    }
    return missing;
}

// A failed step does not throw: it sets failure_ and returns early, so callers look at Failure()
// before going on. Mosh and serial start their far end in Terminal instead, because it needs the
// program to run and, for serial, the terminal's size.
RemoteRun::RemoteRun(const Link& link, Helpers helpers, Over over)
    : link_(link), helpers_(std::move(helpers)), over_(over) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/lha-remote-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no temporary directory";
        return;
    }
    directory_ = pattern;
    // The FIFO has to exist before the far side starts, since Go later opens it by name to release
    // the program.
    if (mkfifo(Path("go").c_str(), 0600) != 0) {
        failure_ = "no FIFO";
        return;
    }
    if (over_ == Over::ssh && (!StartSshServer() || !StartRelay())) {
        return;
    }
}

// The program is killed first and by its recorded pid, since it is not a child of this process.
// Once a status is recorded, it is left alone: the pid may by then belong to another process.
RemoteRun::~RemoteRun() {
    if (const auto pid = Record("pid")) {
        const pid_t program = std::atoi(pid->c_str());
        if (program > 0 && !Record("status")) {
            kill(program, SIGKILL);
        }
    }
    End(relay_);
    End(console_);
    End(sshd_);
    // mosh-server went to the background, so it is no child to reap: it is ended by its pid.
    if (moshServer_ > 0) {
        kill(moshServer_, SIGTERM);
    }
    // Setting LHA_KEEP_REMOTE, to any value, keeps the directory with its logs and records. The
    // error code form of remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    if (!directory_.empty() && std::getenv("LHA_KEEP_REMOTE") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

// Runs a command to its end, for steps whose result the next one needs. Anything but a normal exit
// with 0 within the bound counts as failure, and failure_ gets the end of the log.
bool RemoteRun::Run(const std::vector<std::string>& command, const std::string& log) {
    pid_t process = Spawn(command, Path(log));
    const std::optional<int> status = guide_pty::AwaitExit(process, setUpBound);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        failure_ = command[0] + " failed: " + Tail(Path(log));
        return false;
    }
    return true;
}

bool RemoteRun::StartSshServer() {
    for (const char* key : {"host_key", "client_key"}) {
        if (!Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", key, "-f", Path(key)},
                 "keygen.log")) {
            return false;
        }
    }
    WriteFile(Path("authorized_keys"), Read(Path("client_key.pub")).value_or(""));
    WriteFile(Path("known_hosts"),
              std::string(hostAlias) + " " + Read(Path("host_key.pub")).value_or(""));
    if (getuid() == 0) {
        // The privilege-separated child of a server run as root chroots here.
        mkdir("/run/sshd", 0755);
    }
    // A port free a moment ago may be taken before the server binds it: a few tries.
    for (int attempt = 0; attempt < 5 && sshd_ < 0; ++attempt) {
        serverPort_ = FreePort();
        WriteFile(Path("sshd_config"),
                  "Port " + std::to_string(serverPort_) +
                      "\n"
                      "ListenAddress 127.0.0.1\n"
                      "HostKey " +
                      Path("host_key") + "\nPidFile " + Path("sshd.pid") +
                      "\n"
                      "AuthorizedKeysFile " +
                      Path("authorized_keys") + "\nAllowUsers " + UserName() +
                      "\n"
                      "PermitRootLogin prohibit-password\n"
                      "PubkeyAuthentication yes\n"
                      "PasswordAuthentication no\n"
                      "KbdInteractiveAuthentication no\n"
                      "UsePAM no\n"
                      "StrictModes no\n"
                      "PrintMotd no\n"
                      "PrintLastLog no\n"
                      "UseDNS no\n"
                      "X11Forwarding no\n"
                      "AllowTcpForwarding no\n"
                      "LogLevel INFO\n"
                      // Debian's bash reads the account's ~/.bashrc for a command run by
                      // sshd unless it is nested: the run is the stand-in's alone.
                      "SetEnv SHLVL=1\n");
        const std::string log = Path("sshd.log");
        // Spawn appends, so a "Server listening" line left from an earlier try would pass for this
        // server's.
        std::filesystem::remove(log);
        // With -D the server stays in the foreground and so remains a child that can be awaited
        // and ended; -e sends its messages to standard error, which goes to the log searched
        // below.
        pid_t server = Spawn({sshdProgram, "-D", "-e", "-f", Path("sshd_config")}, log);
        const bool listening = Await(server, [&] {
            return Read(log).value_or("").find("Server listening") != std::string::npos;
        });
        if (listening) {
            sshd_ = server;
        } else {
            End(server);
        }
    }
    if (sshd_ < 0) {
        failure_ = "the OpenSSH server did not start: " + Tail(Path("sshd.log"));
        return false;
    }
    return true;
}

bool RemoteRun::StartRelay() {
    // serverPort_ must be known by now, as the relay is told to connect there. Without a relay the
    // client uses that same port, and relay_ stays -1, which Go and Drop take as no relay.
    clientPort_ = serverPort_;
    if (!link_.relayed) {
        return true;
    }
    const std::string portFile = Path("relay_port");
    relay_ = Spawn({helpers_.relay, portFile, std::to_string(serverPort_),
                    std::to_string(link_.delay.count()), std::to_string(link_.jitter.count()),
                    std::to_string(link_.bytesPerSecond), std::to_string(lifetimeSeconds)},
                   Path("relay.log"));
    if (!Await(relay_, [&] { return Read(portFile).has_value(); })) {
        failure_ = "the relay did not start: " + Tail(Path("relay.log"));
        return false;
    }
    clientPort_ = std::atoi(Read(portFile)->c_str());
    return true;
}

// Starts the far end of the serial line with the program's command appended to its arguments. It
// sets serverPort_, so StartRelay has to come after it.
bool RemoteRun::StartSerialConsole(const std::vector<std::string>& program, unsigned short rows,
                                   unsigned short columns) {
    const std::string portFile = Path("console_port");
    std::vector<std::string> command = {helpers_.serialLine,
                                        "console",
                                        portFile,
                                        std::to_string(rows),
                                        std::to_string(columns),
                                        std::to_string(lifetimeSeconds)};
    const std::vector<std::string> shell = ServerCommand(program);
    command.insert(command.end(), shell.begin(), shell.end());
    console_ = Spawn(command, Path("console.log"));
    if (!Await(console_, [&] { return Read(portFile).has_value(); })) {
        failure_ = "the serial console did not start: " + Tail(Path("console.log"));
        return false;
    }
    serverPort_ = std::atoi(Read(portFile)->c_str());
    return true;
}

milliseconds RemoteRun::ReadSpan() const {
    // Two round trips at their worst, a margin for a loaded machine, and on a slow line the
    // time a few hundred bytes queued ahead would take.
    milliseconds span = 2 * link_.WorstRoundTrip() + milliseconds(500);
    if (link_.bytesPerSecond != 0) {
        span += milliseconds(512 * 1000 / link_.bytesPerSecond);
    }
    return span;
}

std::vector<std::string> RemoteRun::ServerCommand(const std::vector<std::string>& program) const {
    std::vector<std::string> command = {helpers_.remoteShell, directory_,
                                        std::to_string(ReadSpan().count())};
    command.insert(command.end(), program.begin(), program.end());
    return command;
}

// When a step fails, the options come back without a command and failure_ holds the reason, so
// Failure() has to be checked before a session is started with them.
guide_pty::Options RemoteRun::Terminal(const std::vector<std::string>& program, unsigned short rows,
                                       unsigned short columns) {
    guide_pty::Options options;
    options.rows = rows;
    options.columns = columns;
    options.environment = {"TERM=xterm-256color"};
    // The user's terminal answers as xterm does, the terminal's type included.
    options.secondaryAnswerDelay = Clock::duration::zero();
    // Set-up, a program's run and the read after it, on the slowest link.
    options.patience = std::chrono::seconds(10) + 4 * ReadSpan();
    if (over_ == Over::mosh) {
        // The server prints its port and key and goes to the background; the client joins.
        std::vector<std::string> server = {"env",       "LANG=C.UTF-8", "mosh-server",  "new", "-i",
                                           "127.0.0.1", "-l",           "LANG=C.UTF-8", "--"};
        const std::vector<std::string> command = ServerCommand(program);
        server.insert(server.end(), command.begin(), command.end());
        if (!Run(server, "mosh-server.log")) {
            return options;
        }
        // The log is read word by word. After "CONNECT" come the port and the key. After "pid",
        // the "=" goes into word and the number into moshServer_, where reading stops at the
        // closing bracket.
        std::istringstream said(Read(Path("mosh-server.log")).value_or(""));
        std::string word;
        std::string port;
        std::string key;
        while (said >> word) {
            if (word == "CONNECT") {
                said >> port >> key;
            } else if (word == "pid") {  // "[mosh-server detached, pid = N]"
                said >> word >> moshServer_;
            }
        }
        if (key.empty()) {
            failure_ = "mosh-server gave no key: " + Tail(Path("mosh-server.log"));
            return options;
        }
        options.command = {"mosh-client", "127.0.0.1", port};
        options.environment.push_back("MOSH_KEY=" + key);
        options.environment.push_back("LANG=C.UTF-8");
        return options;
    }
    if (over_ == Over::serial) {
        // The order counts: the console sets serverPort_, which the relay connects to, and the
        // relay sets clientPort_, which the client command is given.
        if (StartSerialConsole(program, rows, columns) && StartRelay()) {
            options.command = {helpers_.serialLine, "terminal", std::to_string(clientPort_),
                               std::to_string(lifetimeSeconds)};
        }
        return options;
    }
    // Given with -F, this file replaces the user's and the system's client configuration, so the
    // run does not depend on either. BatchMode makes the client fail where it would otherwise
    // prompt and hang.
    const std::string config = Path("ssh_config");
    WriteFile(config, std::string("Host ") + hostAlias + "\n  HostName 127.0.0.1\n  Port " +
                          std::to_string(clientPort_) + "\n  User " + UserName() +
                          "\n  HostKeyAlias " + hostAlias + "\n  IdentityFile " +
                          Path("client_key") + "\n  IdentitiesOnly yes\n  UserKnownHostsFile " +
                          Path("known_hosts") +
                          "\n  GlobalKnownHostsFile /dev/null\n"
                          "  StrictHostKeyChecking yes\n  BatchMode yes\n  RequestTTY force\n"
                          "  EscapeChar none\n  ControlMaster no\n  ControlPath none\n"
                          "  ForwardAgent no\n  ForwardX11 no\n  Compression no\n"
                          "  ConnectTimeout 20\n  LogLevel ERROR\n");
    std::string remote;
    // ssh sends the remote command as one string, which the account's shell on the server splits
    // again. Quoting each word keeps arguments with spaces or shell characters whole.
    for (const std::string& word : ServerCommand(program)) {
        if (!remote.empty()) {
            remote += ' ';
        }
        remote += Quoted(word);
    }
    options.command = {"ssh", "-F", config, "-tt", hostAlias, remote};
    return options;
}

std::optional<Clock::time_point> RemoteRun::Go(guide_pty::Session& terminal) {
    if (!terminal.ReadUntil([&] { return Record("ready").has_value(); })) {
        return std::nullopt;
    }
    // The link is slowed only now, so that login and set-up pass at full speed. The signal alone
    // does not show that the relay has acted on it; the relay_port.slow record does. Mosh and
    // unrelayed links skip this.
    if (relay_ > 0) {
        kill(relay_, SIGUSR1);
        if (!Await(relay_, [&] { return Record("relay_port.slow").has_value(); })) {
            return std::nullopt;
        }
    }
    // Without O_NONBLOCK, opening a FIFO that nobody reads would block for good; with it, open
    // fails at once and Go returns none.
    const int go = open(Path("go").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (go < 0) {
        return std::nullopt;
    }
    // Taken before the write, so the time cannot fall after the program's start.
    const Clock::time_point at = Clock::now();
    const bool written = write(go, "g", 1) == 1;
    close(go);
    return written ? std::optional(at) : std::nullopt;
}

std::optional<std::string> RemoteRun::Record(const char* name) const {
    return Read(Path(name));
}

std::optional<std::string> RemoteRun::WaitForRecord(guide_pty::Session& terminal,
                                                    const char* name) {
    // The client may end before the record is written (a dropped link ends it first), so
    // the terminal is played in short spans, whether or not it is still there.
    const auto deadline = Clock::now() + setUpBound;
    // The record is looked for before the deadline is checked, so one that arrives during the last
    // span is still returned.
    for (;;) {
        if (std::optional<std::string> text = Record(name)) {
            return text;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        terminal.ReadFor(milliseconds(5));
    }
}

std::optional<pid_t> RemoteRun::ProgramPid(guide_pty::Session& terminal) {
    const std::optional<std::string> pid = WaitForRecord(terminal, "pid");
    if (!pid) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::atoi(pid->c_str()));
}

// Covers the logs of every kind of run; those that are absent or empty are skipped.
std::string RemoteRun::Logs() const {
    std::string logs;
    for (const char* log : {"sshd.log", "relay.log", "mosh-server.log", "console.log"}) {
        const std::string tail = Tail(Path(log));
        if (!tail.empty()) {
            logs += std::string("\n") + log + ":\n" + tail;
        }
    }
    return logs;
}

// The relay is reaped and relay_ reset, so the destructor does not signal a pid that may have been
// reused. A second call does nothing.
void RemoteRun::Drop() {
    if (relay_ > 0) {
        kill(relay_, SIGKILL);
        guide_pty::AwaitExit(relay_, std::chrono::seconds(5));
        relay_ = -1;
    }
}

std::string Readable(const std::string& hex) {
    std::string text;
    // Takes two digits at a time: 1b5b410a becomes ESC[A\x0a. A single character left at the end,
    // such as a newline after the digits, is ignored. Other characters that are not hex digits can
    // make std::stoi throw.
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
        const int byte = std::stoi(hex.substr(at, 2), nullptr, 16);
        if (byte == 0x1b) {
            text += "ESC";
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

}  // namespace remote_link
