// The service's HTTP server: cpp-httplib's request handling, with connections scheduled so
// that no connection holds a worker while it is idle or still sending its request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace demo::service {

/// One poller thread waits on every connection until a whole request (headers and a body of
/// the announced length) has arrived, then hands the connection to a fixed set of workers
/// that answer it. Idle keep-alive connections and slow senders only cost the poller a look,
/// and are closed at their deadlines, so a well-formed request waits for a free worker at
/// most, whatever other connections do.
class ConnectionServer : public httplib::Server {
public:
    struct Limits {
        /// Workers answering requests. Each holds at most one answer's buffer.
        std::size_t Workers = 8;
        /// From a request's first byte, how long the whole request may take to arrive.
        std::chrono::milliseconds RequestDeadline { 2000 };
        /// How long a connection may wait for its next request before it is closed.
        std::chrono::milliseconds IdleLimit { 5000 };
        /// Requests a connection may carry before it is closed.
        std::size_t RequestsPerConnection = 1000;
        /// Open connections at most; beyond them the longest idle ones are closed first.
        std::size_t MaxConnections = 2048;
        /// A request whose headers exceed this is refused with the connection.
        std::size_t MaxHeaderBytes = std::size_t { 16 } * 1024;
        /// A request whose body is announced above this goes to a worker at once, which
        /// refuses it without reading it.
        std::size_t MaxBodyBytes = std::size_t { 64 } * 1024;
    };

    explicit ConnectionServer(const Limits& limits);
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    /// Lets the bound socket queue as many connection attempts as the system allows (the
    /// library asks for five), so a burst of clients is not made to retry a second later.
    void WidenBacklog();

    /// Ends the poller and the workers and closes every connection; a socket the accept loop
    /// still hands on is closed at once. Call after stop(); safe more than once and from any
    /// thread.
    void Shutdown();

private:
    struct Connection;
    class ConnectionStream;
    using Clock = std::chrono::steady_clock;

    // Called by the accept loop with each accepted socket (the name is the library's).
    bool process_and_close_socket(int sock) override; // NOLINT(readability-identifier-naming)

    void Poll();
    void Work();
    /// Reads what has arrived on a waiting connection; true when it should be closed.
    bool Receive(Connection& connection);
    /// True when the connection's buffer holds a whole request, or one a worker must refuse.
    bool HoldsRequest(const Connection& connection) const;
    /// Puts a connection back in the poller's care, with the deadline for its next request.
    void Wait(Connection& connection);
    /// Arms the poller for the connection's next bytes.
    void Rearm(Connection& connection);
    void Close(int socket);
    void CloseOverdue(Clock::time_point now);

    Limits limits_;
    std::mutex shutdownMutex_;
    int poller_ = -1;
    int wakeUp_ = -1;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
    std::map<int, std::unique_ptr<Connection>> connections_;
    std::deque<Connection*> queue_;
    std::thread pollThread_;
    std::vector<std::thread> workers_;
};

} // namespace demo::service
