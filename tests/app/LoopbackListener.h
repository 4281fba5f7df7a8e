// A listening socket on a free loopback port, for tests that play a service which misbehaves
// at the connection level (never answers, or never takes the connection).
#pragma once

#include <stdexcept>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace demo::testing {

class LoopbackListener {
public:
    /// Listens with a queue of `backlog` connections; throws when that cannot be done.
    explicit LoopbackListener(int backlog)
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address_;
        if (::bind(socket_, Address(), length) != 0 || ::listen(socket_, backlog) != 0
            || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address_), &length) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
    }
    ~LoopbackListener() { ::close(socket_); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Socket() const { return socket_; }
    /// Where it listens, port included, for connecting to it.
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    static constexpr socklen_t AddressLength = sizeof(sockaddr_in);
    std::string BaseUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(ntohs(address_.sin_port));
    }

private:
    int socket_ = -1;
    sockaddr_in address_ {};
};

} // namespace demo::testing
