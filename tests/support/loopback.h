#pragma once

// TCP on 127.0.0.1 for the test programs that stand in for a link: a listener on a free port
// whose number is written to a file for the test to read, and a connection to a port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace loopback {

// A listener on a free port of 127.0.0.1 for one connection; the port is written to
// portFile whole (written, then renamed into place). -1 when that fails.
inline int Listen(const std::string& portFile) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            close(listener);
        }
        return -1;
    }
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    {
        std::ofstream file(portFile + ".new");
        file << ntohs(address.sin_port) << "\n";
    }
    std::rename((portFile + ".new").c_str(), portFile.c_str());
    return listener;
}

// A connection to a port of 127.0.0.1; -1 when it cannot be made.
inline int Connect(int port) {
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
    if (connection < 0 ||
        connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (connection >= 0) {
            close(connection);
        }
        return -1;
    }
    return connection;
}

}  // namespace loopback
