// A loopback connection the tests write to and read from by hand, at whatever pace a test
// wants, to play slow, stalled or malformed clients.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace demo::testing {

class RawConnection {
public:
    using Clock = std::chrono::steady_clock;

    /// Connects to 127.0.0.1:`port`; a `receiveBuffer` above 0 bounds what the kernel takes
    /// in for this end before the test reads it.
    explicit RawConnection(int port, int receiveBuffer = 0)
        : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (socket_ >= 0 && receiveBuffer > 0) {
            setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = socket_ >= 0
            && connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection()
    {
        if (socket_ >= 0) {
            close(socket_);
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    void Send(std::string_view bytes)
    {
        ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    /// Sends all of `bytes`, waiting for room at most `timeout`; false when it could not.
    bool SendAll(std::string_view bytes, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!bytes.empty() && Clock::now() < deadline) {
            pollfd ready { socket_, POLLOUT, 0 };
            if (poll(&ready, 1, 50) <= 0) {
                continue;
            }
            const auto count = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
        return bytes.empty();
    }
    /// What arrives within `timeout`, until the service closes the connection or `most`
    /// bytes arrived.
    std::string Receive(std::chrono::milliseconds timeout, std::size_t most = SIZE_MAX)
    {
        std::string received;
        const auto deadline = Clock::now() + timeout;
        while (received.size() < most && Clock::now() < deadline) {
            pollfd ready { socket_, POLLIN, 0 };
            if (poll(&ready, 1, 50) <= 0) {
                continue;
            }
            char buffer[4096];
            const auto count
                = ::recv(socket_, buffer, std::min(sizeof buffer, most - received.size()), 0);
            if (count <= 0) {
                closed_ = true;
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
        }
        return received;
    }
    /// True once a Receive saw the service close the connection.
    bool Closed() const { return closed_; }

private:
    int socket_;
    bool connected_ = false;
    bool closed_ = false;
};

/// Each connection takes a descriptor on both ends in this process.
inline void AllowDescriptors(rlim_t wanted)
{
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace demo::testing
