// A slow link between two programs on this machine: accepts one TCP connection on 127.0.0.1,
// connects it to a port on 127.0.0.1, and carries each direction as a line with a one-way
// delay (with jitter) and a bandwidth in bytes a second (with a small burst). Bytes are never
// reordered: a piece is delivered at the later of the previous piece's delivery and its own
// arrival plus the delay. It starts carrying bytes at once and slow from SIGUSR1 on, so that
// the tests' set-up (the ssh handshake) does not wait on the slow link; the pieces already
// on their way keep their times, and PORT_FILE.slow says that it is slow. An end of input in one
// direction is passed on once all before it has been delivered. It ends when both directions have
// ended, or after its lifetime in any case.
//
// Usage: link_relay PORT_FILE TARGET_PORT DELAY_MS JITTER_MS BYTES_PER_SECOND LIFETIME_S
// (BYTES_PER_SECOND 0: no bandwidth limit). The port it listens on is written to PORT_FILE.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <string>

#include "support/loopback.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

volatile std::sig_atomic_t slowNow = 0;

void GoSlow(int /*signal*/) {
    slowNow = 1;
}

struct Profile {
    milliseconds delay{0};
    milliseconds jitter{0};
    long bytesPerSecond = 0;  // 0: no limit
};

struct Piece {
    Clock::time_point due;
    std::string bytes;
};

// One direction of the link: what has come in and when each piece is due out.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Piece> queue;
    std::string writing;  // due, not yet taken by the receiver
    Clock::time_point lineFree;
    Clock::time_point lastDue;
    bool inputEnded = false;
    bool outputEnded = false;
};

// The burst the line lets through at once after an idle span, as a modem's buffer would.
constexpr long burstBytes = 64;

void Schedule(Direction& direction, const std::string& bytes, Clock::time_point now,
              const Profile& profile, std::mt19937& random) {
    if (slowNow == 0) {
        direction.queue.push_back({std::max(now, direction.lastDue), bytes});
        direction.lastDue = direction.queue.back().due;
        return;
    }
    // At a limited rate the bytes go out in pieces of about 20 ms of the line each, so that
    // they arrive spread over time as on a serial line.
    const std::size_t pieceSize =
        profile.bytesPerSecond == 0
            ? bytes.size()
            : static_cast<std::size_t>(std::max(1L, profile.bytesPerSecond / 50));
    std::uniform_int_distribution<long> jitter(-profile.jitter.count(), profile.jitter.count());
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        const std::string piece = bytes.substr(at, pieceSize);
        Clock::time_point sent = now;
        if (profile.bytesPerSecond != 0) {
            const auto perByte = nanoseconds(1'000'000'000 / profile.bytesPerSecond);
            const Clock::time_point start =
                std::max(now - perByte * burstBytes, direction.lineFree);
            direction.lineFree = start + perByte * static_cast<long>(piece.size());
            sent = std::max(now, direction.lineFree);
        }
        const Clock::time_point due =
            std::max(direction.lastDue, sent + profile.delay + milliseconds(jitter(random)));
        direction.queue.push_back({due, piece});
        direction.lastDue = due;
    }
}

void Prepare(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

// Moves what is due into the receiver's socket, and passes an ended input on once all is out.
void Deliver(Direction& direction, Clock::time_point now) {
    while (!direction.queue.empty() && direction.queue.front().due <= now) {
        direction.writing += direction.queue.front().bytes;
        direction.queue.pop_front();
    }
    while (!direction.writing.empty()) {
        const ssize_t written =
            write(direction.to, direction.writing.data(), direction.writing.size());
        if (written <= 0) {
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                direction.writing.clear();
                direction.queue.clear();
                direction.inputEnded = true;
            }
            break;
        }
        direction.writing.erase(0, static_cast<std::size_t>(written));
    }
    if (direction.inputEnded && direction.queue.empty() && direction.writing.empty() &&
        !direction.outputEnded) {
        shutdown(direction.to, SHUT_WR);
        direction.outputEnded = true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs(
            "usage: link_relay PORT_FILE TARGET_PORT DELAY_MS JITTER_MS BYTES_PER_SECOND "
            "LIFETIME_S\n",
            stderr);
        return 2;
    }
    const Profile profile{milliseconds(std::atol(argv[3])), milliseconds(std::atol(argv[4])),
                          std::atol(argv[5])};
    const Clock::time_point end = Clock::now() + std::chrono::seconds(std::atol(argv[6]));
    std::signal(SIGUSR1, GoSlow);
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = loopback::Listen(argv[1]);
    if (listener < 0) {
        std::perror("link_relay: listen");
        return 1;
    }
    pollfd waiting{listener, POLLIN, 0};
    const auto lifetime = duration_cast<milliseconds>(end - Clock::now());
    if (poll(&waiting, 1, static_cast<int>(lifetime.count())) <= 0) {
        return 1;
    }
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    const int server = loopback::Connect(std::atoi(argv[2]));
    if (client < 0 || server < 0) {
        std::perror("link_relay: connect");
        return 1;
    }
    Prepare(client);
    Prepare(server);

    std::mt19937 random(std::random_device{}());
    std::array<Direction, 2> directions;
    directions[0].from = client;
    directions[0].to = server;
    directions[1].from = server;
    directions[1].to = client;
    std::array<char, 16384> buffer{};
    bool saidSlow = false;
    while (Clock::now() < end && !(directions[0].outputEnded && directions[1].outputEnded)) {
        std::array<pollfd, 4> watched{};
        Clock::time_point next = end;
        for (std::size_t index = 0; index < directions.size(); ++index) {
            const Direction& direction = directions[index];
            watched[index] = {direction.inputEnded ? -1 : direction.from, POLLIN, 0};
            watched[index + 2] = {direction.writing.empty() ? -1 : direction.to, POLLOUT, 0};
            if (!direction.queue.empty()) {
                next = std::min(next, direction.queue.front().due);
            }
        }
        const auto wait = duration_cast<milliseconds>(next - Clock::now()) + milliseconds(1);
        if (poll(watched.data(), watched.size(),
                 static_cast<int>(std::max(0L, static_cast<long>(wait.count())))) < 0 &&
            errno != EINTR) {
            return 1;
        }
        const Clock::time_point now = Clock::now();
        if (slowNow != 0 && !saidSlow) {
            std::ofstream(std::string(argv[1]) + ".slow") << "\n";
            saidSlow = true;
        }
        for (std::size_t index = 0; index < directions.size(); ++index) {
            Direction& direction = directions[index];
            if ((watched[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t count = read(direction.from, buffer.data(), buffer.size());
                if (count > 0) {
                    Schedule(direction, std::string(buffer.data(), static_cast<std::size_t>(count)),
                             now, profile, random);
                } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                    direction.inputEnded = true;
                }
            }
            Deliver(direction, now);
        }
    }
    return 0;
}
