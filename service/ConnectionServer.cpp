#include "service/ConnectionServer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace demo::service {

namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view TooSlowAnswer
    = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view TooLargeAnswer = "HTTP/1.1 431 Request Header Fields Too Large\r\n"
                                            "Connection: close\r\nContent-Length: 0\r\n\r\n";
constexpr auto SweepInterval = std::chrono::milliseconds(100);

/// The accept loop hands each socket on at once: connections are scheduled by the server.
class ImmediateTasks : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override { }
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The value of the header `name` (lower case) in a header block, if present.
std::optional<std::string_view> HeaderValue(std::string_view headers, std::string_view name)
{
    std::size_t lineStart = headers.find("\r\n");
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        const std::size_t lineEnd = headers.find("\r\n", lineStart);
        const std::string_view line = headers.substr(lineStart,
            lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        if (line.size() > name.size() && line[name.size()] == ':'
            && std::equal(name.begin(), name.end(), line.begin(),
                [](char a, char b) { return a == Lower(b); })) {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
                value.remove_prefix(1);
            }
            return value;
        }
        lineStart = lineEnd;
    }
    return std::nullopt;
}

bool WaitFor(int socket, short events, std::chrono::milliseconds timeout)
{
    pollfd entry { socket, events, 0 };
    int result = 0;
    do {
        result = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

void Describe(const sockaddr_storage& address, std::string& ip, int& port)
{
    std::array<char, INET6_ADDRSTRLEN> text {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

std::chrono::milliseconds Milliseconds(time_t seconds, time_t microseconds)
{
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

struct ConnectionServer::Connection {
    int Socket = -1;
    /// Bytes received and not yet read by a worker, from `Consumed` on.
    std::string Buffer;
    std::size_t Consumed = 0;
    Clock::time_point Deadline;
    Clock::time_point IdleSince;
    std::size_t Served = 0;
    bool Busy = false;
    bool Registered = false;
};

/// The stream a worker reads one request from and writes its answer to: first what the
/// poller gathered, then the socket, each wait bounded by the server's time-outs.
class ConnectionServer::ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(Connection& connection, std::chrono::milliseconds readTimeout,
        std::chrono::milliseconds writeTimeout)
        : connection_(connection)
        , readTimeout_(readTimeout)
        , writeTimeout_(writeTimeout)
    {
    }

    bool is_readable() const override
    {
        return Buffered() > 0 || WaitFor(connection_.Socket, POLLIN, readTimeout_);
    }
    bool is_writable() const override
    {
        return WaitFor(connection_.Socket, POLLOUT, writeTimeout_);
    }
    ssize_t read(char* data, size_t size) override
    {
        if (const std::size_t buffered = Buffered(); buffered > 0) {
            const std::size_t count = std::min(size, buffered);
            std::memcpy(data, connection_.Buffer.data() + connection_.Consumed, count);
            connection_.Consumed += count;
            return static_cast<ssize_t>(count);
        }
        if (!WaitFor(connection_.Socket, POLLIN, readTimeout_)) {
            return -1;
        }
        ssize_t result = 0;
        do {
            result = ::recv(connection_.Socket, data, size, 0);
        } while (result < 0 && errno == EINTR);
        return result;
    }
    ssize_t write(const char* data, size_t size) override
    {
        if (!is_writable()) {
            return -1;
        }
        ssize_t result = 0;
        do {
            result = ::send(connection_.Socket, data, size, MSG_NOSIGNAL);
        } while (result < 0 && errno == EINTR);
        return result;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address {};
        socklen_t length = sizeof(address);
        if (getpeername(connection_.Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            Describe(address, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address {};
        socklen_t length = sizeof(address);
        if (getsockname(connection_.Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            Describe(address, ip, port);
        }
    }
    int socket() const override { return connection_.Socket; }

private:
    std::size_t Buffered() const { return connection_.Buffer.size() - connection_.Consumed; }

    Connection& connection_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
};

ConnectionServer::ConnectionServer(const Limits& limits)
    : limits_(limits)
    , poller_(epoll_create1(EPOLL_CLOEXEC))
    , wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (poller_ < 0 || wakeUp_ < 0) {
        throw std::runtime_error("The service could not set up its connection poller.");
    }
    epoll_event wake {};
    wake.events = EPOLLIN;
    wake.data.fd = wakeUp_;
    epoll_ctl(poller_, EPOLL_CTL_ADD, wakeUp_, &wake);
    new_task_queue = [] { return new ImmediateTasks; };
    // Only for the Keep-Alive header the library writes: the limits themselves are kept here.
    set_keep_alive_max_count(limits_.RequestsPerConnection);
    set_keep_alive_timeout(
        std::chrono::duration_cast<std::chrono::seconds>(limits_.IdleLimit).count());
    pollThread_ = std::thread([this] { Poll(); });
    for (std::size_t i = 0; i < std::max<std::size_t>(1, limits_.Workers); ++i) {
        workers_.emplace_back([this] { Work(); });
    }
}

ConnectionServer::~ConnectionServer()
{
    Shutdown();
    close(wakeUp_);
    close(poller_);
}

void ConnectionServer::WidenBacklog()
{
    // Listening again on a listening socket only changes its backlog.
    ::listen(svr_sock_, SOMAXCONN);
}

void ConnectionServer::Shutdown()
{
    std::lock_guard serialised(shutdownMutex_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeUp_, &one, sizeof(one));
    if (pollThread_.joinable()) {
        pollThread_.join();
    }
    for (auto& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    std::lock_guard lock(mutex_);
    while (!connections_.empty()) {
        Close(connections_.begin()->first);
    }
    queue_.clear();
}

bool ConnectionServer::process_and_close_socket(int sock)
{
    std::lock_guard lock(mutex_);
    if (stopping_) {
        ::close(sock);
        return false;
    }
    if (connections_.size() >= limits_.MaxConnections) {
        Connection* longestIdle = nullptr;
        for (const auto& [socket, connection] : connections_) {
            if (!connection->Busy
                && (longestIdle == nullptr || connection->IdleSince < longestIdle->IdleSince)) {
                longestIdle = connection.get();
            }
        }
        if (longestIdle == nullptr) {
            ::close(sock);
            return false;
        }
        Close(longestIdle->Socket);
    }
    auto connection = std::make_unique<Connection>();
    connection->Socket = sock;
    Connection& added = *connection;
    connections_.emplace(sock, std::move(connection));
    Wait(added);
    return true;
}

void ConnectionServer::Poll()
{
    std::array<epoll_event, 64> events {};
    auto nextSweep = Clock::now() + SweepInterval;
    for (;;) {
        const int count = epoll_wait(poller_, events.data(), static_cast<int>(events.size()),
            static_cast<int>(SweepInterval.count()));
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int socket = events[static_cast<std::size_t>(i)].data.fd;
            if (socket == wakeUp_) {
                continue;
            }
            const auto found = connections_.find(socket);
            if (found == connections_.end() || found->second->Busy) {
                continue;
            }
            Connection& connection = *found->second;
            if (Receive(connection)) {
                Close(socket);
                continue;
            }
            const std::string_view pending
                = std::string_view(connection.Buffer).substr(connection.Consumed);
            if (pending.find(HeaderEnd) == std::string_view::npos
                && pending.size() > limits_.MaxHeaderBytes) {
                ::send(socket, TooLargeAnswer.data(), TooLargeAnswer.size(),
                    MSG_DONTWAIT | MSG_NOSIGNAL);
                Close(socket);
            } else if (HoldsRequest(connection)) {
                connection.Busy = true;
                queue_.push_back(&connection);
                ready_.notify_one();
            } else {
                Rearm(connection);
            }
        }
        if (const auto now = Clock::now(); now >= nextSweep) {
            CloseOverdue(now);
            nextSweep = now + SweepInterval;
        }
    }
}

void ConnectionServer::Work()
{
    for (;;) {
        Connection* connection = nullptr;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            connection = queue_.front();
            queue_.pop_front();
        }
        ConnectionStream stream(*connection, Milliseconds(read_timeout_sec_, read_timeout_usec_),
            Milliseconds(write_timeout_sec_, write_timeout_usec_));
        const bool last = connection->Served + 1 >= limits_.RequestsPerConnection;
        bool closedByClient = false;
        const bool answered = process_request(stream, last, closedByClient, nullptr);
        ++connection->Served;

        std::lock_guard lock(mutex_);
        connection->Buffer.erase(0, connection->Consumed);
        connection->Consumed = 0;
        connection->Busy = false;
        if (stopping_) {
            return;
        }
        if (!answered || closedByClient || last) {
            Close(connection->Socket);
        } else if (HoldsRequest(*connection)) {
            connection->Busy = true;
            queue_.push_back(connection);
            ready_.notify_one();
        } else {
            Wait(*connection);
        }
    }
}

bool ConnectionServer::Receive(Connection& connection)
{
    // Whole header block and body, with room for the line ends around them.
    const std::size_t cap = limits_.MaxHeaderBytes + limits_.MaxBodyBytes + 4;
    std::array<char, std::size_t { 16 } * 1024> chunk {};
    while (connection.Buffer.size() - connection.Consumed < cap) {
        const ssize_t count = ::recv(connection.Socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (count > 0) {
            if (connection.Buffer.size() == connection.Consumed) {
                connection.Deadline = Clock::now() + limits_.RequestDeadline;
            }
            connection.Buffer.append(chunk.data(), static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            return count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    return false;
}

bool ConnectionServer::HoldsRequest(const Connection& connection) const
{
    const std::string_view pending
        = std::string_view(connection.Buffer).substr(connection.Consumed);
    const std::size_t headerEnd = pending.find(HeaderEnd);
    if (headerEnd == std::string_view::npos) {
        return false;
    }
    const std::string_view headers = pending.substr(0, headerEnd + 2);
    // A chunked body is read by the worker, within the read time-out.
    if (HeaderValue(headers, "transfer-encoding")) {
        return true;
    }
    std::size_t bodyLength = 0;
    if (const auto length = HeaderValue(headers, "content-length")) {
        const auto [end, error]
            = std::from_chars(length->data(), length->data() + length->size(), bodyLength);
        if (error != std::errc() || bodyLength > limits_.MaxBodyBytes) {
            return true;
        }
    }
    return pending.size() >= headerEnd + HeaderEnd.size() + bodyLength;
}

void ConnectionServer::Wait(Connection& connection)
{
    const auto now = Clock::now();
    connection.IdleSince = now;
    connection.Deadline = connection.Buffer.size() == connection.Consumed
        ? now + limits_.IdleLimit
        : now + limits_.RequestDeadline;
    Rearm(connection);
}

void ConnectionServer::Rearm(Connection& connection)
{
    epoll_event event {};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.fd = connection.Socket;
    epoll_ctl(
        poller_, connection.Registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.Socket, &event);
    connection.Registered = true;
}

void ConnectionServer::Close(int socket)
{
    epoll_ctl(poller_, EPOLL_CTL_DEL, socket, nullptr);
    ::close(socket);
    connections_.erase(socket);
}

void ConnectionServer::CloseOverdue(Clock::time_point now)
{
    std::vector<int> overdue;
    for (const auto& [socket, connection] : connections_) {
        if (!connection->Busy && now >= connection->Deadline) {
            overdue.push_back(socket);
            if (connection->Buffer.size() > connection->Consumed) {
                ::send(socket, TooSlowAnswer.data(), TooSlowAnswer.size(),
                    MSG_DONTWAIT | MSG_NOSIGNAL);
            }
        }
    }
    for (const int socket : overdue) {
        Close(socket);
    }
}

} // namespace demo::service
