/*
 * Runs a program in a child process on a pseudo-terminal and plays the terminal from the master
 * side. The waiting methods loop over Pump, which sleeps in ppoll, then passes output to Drain, an
 * exit to Reap and due bytes to Write. Drain appends to output_, notes the time in reads_ and
 * calls AnswerRequests, which writes an answer or queues it in pending_. Nothing runs in the
 * background: output is read and delayed bytes go out only while a caller is inside one of these
 * methods.
 */
#include "support/guide_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace guide_pty {

namespace {

// A wait on something the terminal does not announce (a stop, a state in /proc) looks again
// this often.
constexpr auto lookAgain = std::chrono::milliseconds(1);

// A process descriptor turns readable when the process ends, so one poll can wait for the exit and
// for output. On -1 the callers look for the end every lookAgain instead.
int OpenExitDescriptor(pid_t pid) {
    const long descriptor = syscall(SYS_pidfd_open, pid, 0);
    return descriptor < 0 ? -1 : static_cast<int>(descriptor);
}

// ppoll rejects a negative time, so a deadline already past becomes zero and ppoll returns at
// once. 1.5 s becomes {1, 500000000}.
timespec Timeout(Clock::duration left) {
    left = std::max(Clock::duration::zero(), left);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// In the child, between fork and exec.
[[noreturn]] void Become(const Options& options, int slave, std::vector<char*>& argv) {
    // Starts a new session with the slave as controlling terminal and as descriptors 0 to 2, so
    // that Ctrl-Z typed at the master reaches the program as a signal.
    login_tty(slave);
    // Ignored signals and the blocked mask survive exec, so they must be reset here. The SIGHUP
    // choice comes after this loop, which would undo it.
    if (options.defaultSignals) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal = 1; signal < NSIG; ++signal) {
            std::signal(signal, SIG_DFL);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    if (options.ignoreHangUp) {
        std::signal(SIGHUP, SIG_IGN);
    }
    unsetenv("COLORTERM");
    for (const std::string& variable : options.environment) {
        const std::size_t equals = variable.find('=');
        if (equals == std::string::npos) {
            unsetenv(variable.c_str());
        } else {
            // Splits at the first equals sign: A=b=c sets A to b=c, and A= sets an empty value
            // rather than unsetting A.
            setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
        }
    }
    execvp(argv[0], argv.data());
    // Reached only when exec failed. Standard error is the terminal by now, so the message turns
    // up in Output().
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    // _exit leaves out the exit handlers and stdio buffers copied from the parent by fork.
    _exit(127);
}

}  // namespace

// argv points into the strings of options_, so it is built after the move. Any failure to start
// leaves pid_ at -1, which Started reports.
Session::Session(Options options) : options_(std::move(options)) {
    std::vector<char*> argv;
    for (std::string& word : options_.command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    winsize size{};
    size.ws_col = options_.columns;
    size.ws_row = options_.rows;
    int slave = -1;
    started_ = Clock::now();
    if (options_.command.empty() || openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
        return;
    }
    // Read before the fork, so the program cannot have changed the modes yet.
    tcgetattr(slave, &modesBefore_);
    std::array<char, 128> name{};
    if (ptsname_r(master_, name.data(), name.size()) == 0) {
        slaveName_ = name.data();
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(master_);
        Become(options_, slave, argv);
    }
    // While the parent holds the slave open, the master never reports that the program's end is
    // closed, and masterOpen_ would stay true.
    close(slave);
    if (pid_ < 0) {
        return;
    }
    masterOpen_ = true;
    // Drain reads until EAGAIN; on a blocking master its last read would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    exitDescriptor_ = OpenExitDescriptor(pid_);
}

Session::~Session() {
    // Once reaped, the pid may belong to another process, so it is signalled only while ended_ is
    // false.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (exitDescriptor_ >= 0) {
        close(exitDescriptor_);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

std::optional<termios> Session::Modes() const {
    termios modes{};
    if (master_ < 0 || tcgetattr(master_, &modes) != 0) {
        return std::nullopt;
    }
    return modes;
}

// The ends in reads_ only grow, so the first one past offset belongs to the read that brought the
// byte. With reads ending at 10 and 25, offset 9 gives the first, 10 the second, and 25
// time_point::max().
Clock::time_point Session::ArrivalOf(std::size_t offset) const {
    const auto read = std::ranges::find_if(
        reads_, [offset](const Arrival& arrival) { return arrival.end > offset; });
    return read == reads_.end() ? Clock::time_point::max() : read->at;
}

// A delayed send is only queued, so true does not mean written, and lastSend_ stays as it was.
bool Session::Send(std::string_view bytes, Clock::duration delay) {
    if (delay > Clock::duration::zero()) {
        pending_.push_back({Clock::now() + delay, std::string(bytes)});
        return true;
    }
    const bool sent = Write(bytes);
    lastSend_ = Clock::now();
    return sent;
}

bool Session::Resize(unsigned short columns, unsigned short rows) const {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    return master_ >= 0 && ioctl(master_, TIOCSWINSZ, &size) == 0;
}

bool Session::Signal(int signal) const {
    return pid_ > 0 && !ended_ && kill(pid_, signal) == 0;
}

// The program's own end, opened again just to ask it: a poll there first moves into the line
// discipline whatever is still on its way, so the answer is up to date.
short Session::ProgramEndPoll(short events) const {
    const int slave = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // With no descriptor no event is reported, so TakesOutput then says false and InputTaken says
    // true.
    if (slave < 0) {
        return 0;
    }
    pollfd ready{slave, events, 0};
    const int count = poll(&ready, 1, 0);
    close(slave);
    return count > 0 ? ready.revents : 0;
}

bool Session::TakesOutput() const {
    return (ProgramEndPoll(POLLOUT) & POLLOUT) != 0;
}

bool Session::InputTaken() const {
    return (ProgramEndPoll(POLLIN) & POLLIN) == 0;
}

void Session::HangUp() {
    if (master_ >= 0) {
        close(master_);
    }
    // With -1 here, Write, Modes and Resize fail from now on and the destructor does not close the
    // descriptor twice.
    master_ = -1;
    masterOpen_ = false;
}

bool Session::ReadUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + options_.patience;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline || (ended_ && !masterOpen_)) {
            return false;
        }
        // The condition may depend on something that does not wake ppoll, so each sleep is cut to
        // lookAgain.
        Pump(std::min(deadline, Clock::now() + lookAgain));
    }
}

std::optional<Arrival> Session::WaitFor(std::string_view needle, std::size_t from) {
    const auto deadline = Clock::now() + options_.patience;
    for (;;) {
        const std::size_t at = output_.find(needle, from);
        if (at != std::string::npos) {
            const std::size_t end = at + needle.size();
            // The arrival is that of the last byte: a needle of 8 bytes found at 100 gives end 108
            // and the time of byte 107.
            return Arrival{end, ArrivalOf(end - 1)};
        }
        if (Clock::now() >= deadline || (!masterOpen_ && ended_)) {
            return std::nullopt;
        }
        Pump(deadline);
    }
}

void Session::WaitQuiet(Clock::duration quiet) {
    const auto deadline = Clock::now() + options_.patience;
    while (Clock::now() < deadline && masterOpen_) {
        const auto last = reads_.empty() ? started_ : reads_.back().at;
        // Each read or immediate send moves the goal: with quiet at 50 ms, a read at 200 ms and a
        // send at 230 ms, it returns at 280 ms.
        const auto until = std::max(last, lastSend_) + quiet;
        if (Clock::now() >= until) {
            return;
        }
        Pump(until);
    }
}

void Session::ReadFor(Clock::duration span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        Pump(until);
    }
}

void Session::ReadWritten() {
    if (masterOpen_ && !held_) {
        Drain();
    }
}

bool Session::WaitForEnd() {
    const auto deadline = Clock::now() + options_.patience;
    while (!ended_ && Clock::now() < deadline) {
        Pump(deadline);
    }
    // Pump can notice the exit while output still lies in the terminal, so the rest is fetched
    // here.
    ReadWritten();
    return ended_;
}

std::optional<int> Session::WaitForEndOrStop() {
    const auto deadline = Clock::now() + options_.patience;
    while (!ended_) {
        // The process descriptor does not announce a stop, hence the repeated look. Reap returns a
        // value only for a stop; an end shows in ended_.
        if (const std::optional<int> stopped = Reap(WNOHANG | WUNTRACED)) {
            return stopped;
        }
        if (ended_) {
            break;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        Pump(std::min(deadline, Clock::now() + lookAgain));
    }
    return status_;
}

// Waits once for output, the program's end or the next delayed send, until the deadline at
// the latest.
void Session::Pump(Clock::time_point deadline) {
    SendDue();
    for (const Delayed& send : pending_) {
        deadline = std::min(deadline, send.due);
    }
    timespec timeout = Timeout(deadline - Clock::now());
    const bool pollExit = !ended_ && exitDescriptor_ < 0;
    if (pollExit && deadline - Clock::now() > lookAgain) {
        timeout = Timeout(lookAgain);  // no process descriptor: look for the end every 1 ms
    }
    const bool reading = masterOpen_ && !held_;
    // poll skips negative descriptors, so a held or closed terminal and an ended program keep
    // their slots without waking it.
    std::array<pollfd, 2> ready{
        {{reading ? master_ : -1, POLLIN, 0}, {ended_ ? -1 : exitDescriptor_, POLLIN, 0}}};
    const int count = ppoll(ready.data(), ready.size(), &timeout, nullptr);
    if (count < 0) {
        return;
    }
    // A hang-up must reach Drain too, since its failing read clears masterOpen_; otherwise ppoll
    // would return at once every time.
    if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        Drain();
    }
    if (!ended_ && ((ready[1].revents & POLLIN) != 0 || pollExit)) {
        Reap(pollExit ? WNOHANG : 0);
    }
    SendDue();
}

void Session::SendDue() {
    const auto now = Clock::now();
    // Delays differ, so the queue need not be sorted by time and is walked in full; due entries go
    // out in queue order.
    for (auto send = pending_.begin(); send != pending_.end();) {
        if (send->due <= now) {
            Write(send->bytes);
            send = pending_.erase(send);
        } else {
            ++send;
        }
    }
}

bool Session::Write(std::string_view bytes) {
    const auto deadline = Clock::now() + options_.patience;
    while (!bytes.empty() && master_ >= 0 && Clock::now() < deadline) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            // The master does not block, so a write may take only part; the rest is retried, also
            // on EAGAIN, until the deadline.
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
            break;
        }
    }
    return bytes.empty();
}

void Session::Drain() {
    char bytes[65536];
    for (;;) {
        const ssize_t count = read(master_, bytes, sizeof bytes);
        if (count > 0) {
            output_.append(bytes, static_cast<std::size_t>(count));
            // Must come before AnswerRequests, which takes the read time from reads_.back().
            reads_.push_back({output_.size(), Clock::now()});
            AnswerRequests();
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count == 0 || (count < 0 && errno != EAGAIN)) {
            masterOpen_ = false;  // EIO: every other descriptor of the terminal is closed
        }
        return;
    }
}

void Session::AnswerRequests() {
    struct Answered {
        Request kind;
        std::string_view request;
        std::string_view answer;
        std::optional<Clock::duration> delay;
    };
    const std::array<Answered, 3> answered{{
        {Request::deviceAttributes, deviceAttributesRequest, deviceAttributesAnswer,
         options_.answerDelay},
        {Request::secondaryAttributes, secondaryAttributesRequest, secondaryAttributesAnswer,
         options_.secondaryAnswerDelay},
        {Request::deviceStatus, deviceStatusRequest, deviceStatusAnswer,
         options_.statusAnswerDelay},
    }};
    // The longest request has 4 bytes, so the last 3 are kept for another look: 100 bytes ending
    // in ESC [ 5 leave scanned_ at 97, and a later n completes the request.
    std::size_t longest = 0;
    for (const Answered& each : answered) {
        longest = std::max(longest, each.request.size());
    }
    for (;;) {
        // The earliest request not yet seen, of whichever kind.
        const Answered* next = nullptr;
        std::size_t at = std::string::npos;
        for (const Answered& each : answered) {
            const std::size_t found = output_.find(each.request, scanned_);
            // npos is the largest value, so a request that was not found never wins.
            if (found < at) {
                at = found;
                next = &each;
            }
        }
        if (next == nullptr) {
            // A request cut at the end of what has come is looked at again with the rest.
            scanned_ = std::max(scanned_, output_.size() - std::min(output_.size(), longest - 1));
            return;
        }
        scanned_ = at + next->request.size();
        const Clock::time_point read = reads_.back().at;
        requests_[static_cast<std::size_t>(next->kind)].push_back(read);
        if (!next->delay) {
            continue;
        }
        // If one request read at 0 ms has a 100 ms delay and another read at 10 ms has none, the
        // second answer is also due at 100 ms and is queued behind the first.
        const Clock::time_point due = std::max(read + *next->delay, lastAnswerDue_);
        lastAnswerDue_ = due;
        if (due > Clock::now() || !pending_.empty()) {
            pending_.push_back({due, std::string(next->answer)});
        } else {
            Write(next->answer);
        }
    }
}

std::optional<int> Session::Reap(int flags) {
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, flags, &usage) != pid_) {
        return std::nullopt;
    }
    // A stopped program is still alive, so nothing is recorded and later calls can still collect
    // its end.
    if (WIFSTOPPED(status)) {
        return status;
    }
    endedAt_ = Clock::now();
    ended_ = true;
    status_ = status;
    usage_ = usage;
    return std::nullopt;
}

std::optional<int> AwaitExit(pid_t pid, Clock::duration bound) {
    const int descriptor = OpenExitDescriptor(pid);
    const auto deadline = Clock::now() + bound;
    int status = 0;
    bool ended = true;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            ended = false;
            break;
        }
        pollfd ready{descriptor, POLLIN, 0};
        const timespec timeout =
            Timeout(descriptor < 0 ? Clock::duration(lookAgain) : deadline - Clock::now());
        // Without a descriptor this polls nothing and is just a sleep of lookAgain.
        ppoll(&ready, descriptor < 0 ? 0 : 1, &timeout, nullptr);
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
    return ended ? std::optional<int>(status) : std::nullopt;
}

}  // namespace guide_pty
