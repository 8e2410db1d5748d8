#include "terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {

Tty tty;

bool SaveModes() {
    return tcgetattr(tty.input, &tty.found) == 0;
}

void EnterRawMode() {
    termios raw = tty.found;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON |
                                          IXOFF | IXANY);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(tty.input, TCSANOW, &raw) == 0) {
        tty.raw = true;
    }
}

void RestoreModes(bool flushInput) {
    if (tty.raw) {
        tcsetattr(tty.input, flushInput ? TCSAFLUSH : TCSADRAIN, &tty.found);
        tty.raw = false;
    }
}

TerminalSize QuerySize() {
    winsize size{};
    if (ioctl(tty.output, TIOCGWINSZ, &size) != 0) {
        return {};
    }
    return {size.ws_col, size.ws_row};
}

bool WriteAll(std::string_view bytes) {
    while (!bytes.empty() && !tty.gone) {
        const ssize_t written = write(tty.output, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{tty.output, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            tty.gone = true;
        }
    }
    return !tty.gone;
}

}  // namespace terminal
