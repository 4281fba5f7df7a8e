// ConnectionServer
//
// Index of this file:
// [SECTION] Connections and the stream a request reads and writes
// [SECTION] Setting up and shutting down
// [SECTION] The poller
// [SECTION] The workers
// [SECTION] Handing connections over

#include "service/ConnectionServer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace demo::service {

namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view TooSlowAnswer
    = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view TooLargeAnswer = "HTTP/1.1 431 Request Header Fields Too Large\r\n"
                                            "Connection: close\r\nContent-Length: 0\r\n\r\n";
constexpr std::string_view MalformedAnswer
    = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr auto SweepInterval = std::chrono::milliseconds(100);
/// A request's own stack: the library's line buffers, SQLite's statement engine and the
/// answer's serialiser, with room to spare. Pages are only committed as they are touched.
constexpr std::size_t StackBytes = std::size_t { 256 } * 1024;
/// Answer bytes the kernel holds unsent for a connection: beyond this a send waits, so what
/// a slow client has not taken stays in the connection's own bounded buffer, and every bit
/// the client takes shows as progress.
constexpr int UnsentLowWater = 64 * 1024;
/// Answer bytes a request makes in one turn on a worker; then it goes to the back of the
/// answers under way, so one large answer cannot keep requests behind it waiting.
constexpr std::size_t TurnBytes = std::size_t { 64 } * 1024;

/// The accept loop hands each socket on at once: connections are scheduled by the server.
class ImmediateTasks : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override { }
};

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

} // namespace

// [SECTION] Connections and the stream a request reads and writes

/// Who has a connection: the poller, in one of four waits, or a worker.
enum class Phase {
    /// For a request's header block, or for the next request.
    Waiting,
    /// A request set aside until more of its body arrives.
    Reading,
    /// A request set aside until the client took half of its pending answer.
    Sending,
    /// An answered request's last bytes going out.
    Flushing,
    /// Queued for a worker or running on one.
    Busy,
};

struct ConnectionServer::Connection {
    int Socket = -1;
    Phase State = Phase::Waiting;
    /// Request bytes received and not yet read by the request, from `Consumed` on.
    std::string Buffer;
    std::size_t Consumed = 0;
    /// Answer bytes made and not yet sent, from `Sent` on.
    std::string Out;
    std::size_t Sent = 0;
    Clock::time_point Deadline;
    Clock::time_point IdleSince;
    Clock::time_point LastProgress;
    std::size_t Served = 0;
    bool Registered = false;
    /// The client closed its side: a request reading further gets the end of its stream.
    bool PeerGone = false;
    /// The request's reads and writes fail from now on, so that it ends.
    bool Cancelled = false;
    bool CloseWhenSent = false;
    /// Answer bytes made in the request's current turn, and whether it gave its turn up.
    std::size_t TurnMade = 0;
    bool Yielded = false;
    /// The request in progress, while it is set aside, and the worker it runs on.
    boost::context::fiber Request;
    boost::context::fiber Worker;
    Phase WaitingFor = Phase::Reading;

    std::size_t Buffered() const { return Buffer.size() - Consumed; }
    std::size_t Pending() const { return Out.size() - Sent; }
};

/// The stream a request reads from and writes its answer to: the connection's buffers. When
/// a buffer has nothing to read or no room, the request is set aside until the poller has
/// more bytes or more room, so no worker waits on a socket.
class ConnectionServer::ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(Connection& connection, std::size_t pendingBytes)
        : connection_(connection)
        , pendingBytes_(pendingBytes)
    {
    }

    bool is_readable() const override
    {
        return connection_.Buffered() > 0 || !connection_.Cancelled;
    }
    bool is_writable() const override { return !connection_.Cancelled; }
    ssize_t read(char* data, size_t size) override
    {
        for (;;) {
            if (const std::size_t buffered = connection_.Buffered(); buffered > 0) {
                const std::size_t count = std::min(size, buffered);
                std::memcpy(data, connection_.Buffer.data() + connection_.Consumed, count);
                connection_.Consumed += count;
                return static_cast<ssize_t>(count);
            }
            if (connection_.Cancelled) {
                return -1;
            }
            if (connection_.PeerGone) {
                return 0;
            }
            connection_.WaitingFor = Phase::Reading;
            Suspend(connection_);
        }
    }
    ssize_t write(const char* data, size_t size) override
    {
        if (connection_.Cancelled) {
            return -1;
        }
        connection_.Out.append(data, size);
        connection_.TurnMade += size;
        if (connection_.TurnMade >= TurnBytes && connection_.Pending() < pendingBytes_) {
            connection_.Yielded = true;
            Suspend(connection_);
            if (connection_.Cancelled) {
                return -1;
            }
        }
        while (connection_.Pending() >= pendingBytes_) {
            if (!SendPending(connection_)) {
                connection_.Cancelled = true;
                return -1;
            }
            if (connection_.Pending() < pendingBytes_) {
                break;
            }
            connection_.WaitingFor = Phase::Sending;
            Suspend(connection_);
            if (connection_.Cancelled) {
                return -1;
            }
        }
        return static_cast<ssize_t>(size);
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
    Connection& connection_;
    std::size_t pendingBytes_;
};

// [SECTION] Setting up and shutting down

std::size_t ConnectionServer::RaiseDescriptorLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

ConnectionServer::ConnectionServer(const Limits& limits)
    : limits_(limits)
    , maxConnections_(limits.MaxConnections)
    , poller_(epoll_create1(EPOLL_CLOEXEC))
    , wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (poller_ < 0 || wakeUp_ < 0) {
        throw std::runtime_error("The service could not set up its connection poller.");
    }
    // Past the descriptor limit the accept loop could take no one, the idle included.
    const std::size_t descriptors = RaiseDescriptorLimit();
    const std::size_t spare = descriptors > 2 * ReservedDescriptors
        ? descriptors - ReservedDescriptors
        : descriptors / 2;
    maxConnections_ = std::max<std::size_t>(1, std::min(maxConnections_, spare));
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
    // Requests set aside end on this thread: every read and write they try now fails.
    for (auto& [socket, connection] : connections_) {
        connection->Cancelled = true;
        while (connection->Request) {
            connection->Request = std::move(connection->Request).resume();
        }
    }
    while (!connections_.empty()) {
        Close(connections_.begin()->first);
    }
    queue_.clear();
    answers_.clear();
}

bool ConnectionServer::process_and_close_socket(int sock)
{
    std::lock_guard lock(mutex_);
    if (stopping_) {
        ::close(sock);
        return false;
    }
    if (connections_.size() >= maxConnections_) {
        Connection* longestIdle = nullptr;
        for (const auto& [socket, connection] : connections_) {
            if (connection->State == Phase::Waiting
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
    setsockopt(sock, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &UnsentLowWater, sizeof(UnsentLowWater));
    auto connection = std::make_unique<Connection>();
    connection->Socket = sock;
    Connection& added = *connection;
    connections_.emplace(sock, std::move(connection));
    Wait(added);
    return true;
}

// [SECTION] The poller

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
            if (found != connections_.end() && found->second->State != Phase::Busy) {
                OnReady(*found->second);
            }
        }
        if (const auto now = Clock::now(); now >= nextSweep) {
            CloseOverdue(now);
            nextSweep = now + SweepInterval;
        }
    }
}

void ConnectionServer::OnReady(Connection& connection)
{
    switch (connection.State) {
    case Phase::Waiting:
        if (Receive(connection)) {
            Close(connection.Socket);
        } else {
            Examine(connection);
        }
        break;
    case Phase::Reading: {
        const std::size_t before = connection.Buffered();
        connection.PeerGone = Receive(connection);
        if (connection.PeerGone || connection.Buffered() > before) {
            Hand(connection);
        } else {
            Arm(connection, false);
        }
        break;
    }
    case Phase::Sending:
    case Phase::Flushing:
        OnWritable(connection);
        break;
    case Phase::Busy:
        break;
    }
}

void ConnectionServer::OnWritable(Connection& connection)
{
    if (!SendPending(connection)) {
        End(connection);
    } else if (connection.State == Phase::Sending
        && connection.Pending() <= limits_.PendingBytes / 2) {
        Hand(connection);
    } else if (connection.State == Phase::Flushing && connection.Pending() == 0) {
        AfterAnswer(connection);
    } else {
        Arm(connection, true);
    }
}

void ConnectionServer::Examine(Connection& connection)
{
    if (const std::string_view refusal = Refusal(connection); !refusal.empty()) {
        ::send(connection.Socket, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        Close(connection.Socket);
    } else if (HoldsHead(connection)) {
        Hand(connection);
    } else {
        Arm(connection, false);
    }
}

bool ConnectionServer::Receive(Connection& connection)
{
    // Enough for a whole header block and a body, with room for the line ends around them.
    const std::size_t cap = limits_.MaxHeaderBytes + limits_.MaxBodyBytes + 4;
    std::array<char, std::size_t { 16 } * 1024> chunk {};
    while (connection.Buffered() < cap) {
        const ssize_t count = ::recv(connection.Socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (count > 0) {
            if (connection.Buffered() == 0 && connection.State == Phase::Waiting) {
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

// Out of line: a request calls it on whichever worker it runs, and `errno` must be that thread's.
[[gnu::noinline]] bool ConnectionServer::SendPending(Connection& connection)
{
    while (connection.Sent < connection.Out.size()) {
        const ssize_t count = ::send(connection.Socket, connection.Out.data() + connection.Sent,
            connection.Out.size() - connection.Sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0) {
            connection.Sent += static_cast<std::size_t>(count);
            connection.LastProgress = Clock::now();
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            return false;
        }
    }
    if (connection.Sent == connection.Out.size()) {
        connection.Out.clear();
        connection.Sent = 0;
    } else if (connection.Sent > connection.Out.size() / 2) {
        connection.Out.erase(0, connection.Sent);
        connection.Sent = 0;
    }
    return true;
}

bool ConnectionServer::HoldsHead(const Connection& connection)
{
    return std::string_view(connection.Buffer).substr(connection.Consumed).find(HeaderEnd)
        != std::string_view::npos;
}

std::string_view ConnectionServer::Refusal(const Connection& connection) const
{
    const std::string_view pending
        = std::string_view(connection.Buffer).substr(connection.Consumed);
    const std::size_t headerEnd = pending.find(HeaderEnd);
    const std::string_view head = headerEnd == std::string_view::npos
        ? pending
        : pending.substr(0, headerEnd + HeaderEnd.size());
    if (head.size() > limits_.MaxHeaderBytes) {
        return TooLargeAnswer;
    }
    // The library skips lines that end in a bare line feed, so such a header block would
    // never end: it is refused as soon as one is seen.
    for (std::size_t at = head.find('\n'); at != std::string_view::npos;
         at = head.find('\n', at + 1)) {
        if (at == 0 || head[at - 1] != '\r') {
            return MalformedAnswer;
        }
    }
    return {};
}

void ConnectionServer::CloseOverdue(Clock::time_point now)
{
    std::vector<Connection*> overdue;
    for (const auto& [socket, connection] : connections_) {
        const bool late = connection->State == Phase::Waiting || connection->State == Phase::Reading
            ? now >= connection->Deadline
            : connection->State != Phase::Busy
                && now - connection->LastProgress >= limits_.StallLimit;
        if (late) {
            overdue.push_back(connection.get());
        }
    }
    for (Connection* connection : overdue) {
        if (connection->Buffered() > 0 || connection->State == Phase::Reading) {
            ::send(connection->Socket, TooSlowAnswer.data(), TooSlowAnswer.size(),
                MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        End(*connection);
    }
}

// [SECTION] The workers

void ConnectionServer::Work()
{
    for (;;) {
        Connection* connection = nullptr;
        bool answering = false;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty() || MayAnswer(); });
            if (stopping_) {
                return;
            }
            answering = queue_.empty();
            auto& from = answering ? answers_ : queue_;
            connection = from.front();
            from.pop_front();
            answering_ += answering ? 1 : 0;
        }
        Advance(*connection);
        std::lock_guard lock(mutex_);
        if (answering) {
            --answering_;
            ready_.notify_one();
        }
        if (stopping_) {
            return;
        }
        AfterWork(*connection);
    }
}

bool ConnectionServer::MayAnswer() const
{
    // Half the workers at most go on with answers under way, so the others are free for new
    // requests however many large answers are waiting for their clients.
    return !answers_.empty() && answering_ < std::max<std::size_t>(1, limits_.Workers / 2);
}

void ConnectionServer::Advance(Connection& connection)
{
    if (!connection.Request) {
        connection.Request = boost::context::fiber(std::allocator_arg,
            boost::context::protected_fixedsize_stack(StackBytes),
            [this, &connection](boost::context::fiber&& worker) {
                connection.Worker = std::move(worker);
                Serve(connection);
                return std::move(connection.Worker);
            });
    }
    connection.TurnMade = 0;
    connection.Yielded = false;
    connection.Request = std::move(connection.Request).resume();
    if (!connection.Cancelled && !SendPending(connection)) {
        connection.Cancelled = true;
    }
}

void ConnectionServer::Serve(Connection& connection)
{
    ConnectionStream stream(connection, limits_.PendingBytes);
    const bool last = connection.Served + 1 >= limits_.RequestsPerConnection;
    bool closedByClient = false;
    bool answered = false;
    try {
        answered = process_request(stream, last, closedByClient, nullptr);
    } catch (const std::exception&) {
        answered = false;
    }
    connection.CloseWhenSent = !answered || closedByClient || last;
}

void ConnectionServer::Suspend(Connection& connection)
{
    connection.Worker = std::move(connection.Worker).resume();
}

void ConnectionServer::AfterWork(Connection& connection)
{
    if (connection.Request) {
        if (connection.Cancelled) {
            // Told to end while it ran: it ends on its next turn.
            Hand(connection);
            return;
        }
        connection.State = connection.Yielded ? Phase::Sending : connection.WaitingFor;
        connection.LastProgress = Clock::now();
        if (connection.Yielded) {
            Hand(connection);
        } else {
            Arm(connection, connection.State == Phase::Sending);
        }
        return;
    }
    ++connection.Served;
    connection.Buffer.erase(0, connection.Consumed);
    connection.Consumed = 0;
    if (connection.Cancelled) {
        Close(connection.Socket);
    } else if (connection.Pending() > 0) {
        connection.State = Phase::Flushing;
        connection.LastProgress = Clock::now();
        Arm(connection, true);
    } else {
        AfterAnswer(connection);
    }
}

void ConnectionServer::AfterAnswer(Connection& connection)
{
    if (connection.CloseWhenSent) {
        Close(connection.Socket);
        return;
    }
    Wait(connection);
    if (connection.Buffered() > 0) {
        Examine(connection);
    }
}

// [SECTION] Handing connections over

void ConnectionServer::Hand(Connection& connection)
{
    // A request still to be answered goes before more of an answer that is under way, so a
    // small request is not kept waiting behind the large answers of slow readers.
    const bool answering = connection.State == Phase::Sending && !connection.Cancelled;
    connection.State = Phase::Busy;
    (answering ? answers_ : queue_).push_back(&connection);
    ready_.notify_one();
}

void ConnectionServer::Wait(Connection& connection)
{
    const auto now = Clock::now();
    connection.State = Phase::Waiting;
    connection.IdleSince = now;
    connection.Deadline
        = connection.Buffered() == 0 ? now + limits_.IdleLimit : now + limits_.RequestDeadline;
    Arm(connection, false);
}

void ConnectionServer::Arm(Connection& connection, bool forSending)
{
    epoll_event event {};
    event.events = (forSending ? EPOLLOUT : EPOLLIN | EPOLLRDHUP) | EPOLLONESHOT;
    event.data.fd = connection.Socket;
    epoll_ctl(
        poller_, connection.Registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.Socket, &event);
    connection.Registered = true;
}

void ConnectionServer::End(Connection& connection)
{
    if (connection.Request) {
        connection.Cancelled = true;
        Hand(connection);
    } else {
        Close(connection.Socket);
    }
}

void ConnectionServer::Close(int socket)
{
    epoll_ctl(poller_, EPOLL_CTL_DEL, socket, nullptr);
    ::close(socket);
    connections_.erase(socket);
}

} // namespace demo::service
