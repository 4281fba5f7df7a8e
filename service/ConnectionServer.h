// The service's HTTP server: cpp-httplib's request handling, with connections scheduled so
// that no connection holds a worker while it is idle, still sending its request or reading
// its answer slowly.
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

/// One poller thread owns every socket: it gathers each request's header block, feeds a
/// request's body as it arrives and sends answers out as the client takes them. A fixed set
/// of workers answer requests, each request on a small stack of its own that is set aside
/// whenever the request waits for the client (for more of its body, or for room to put more
/// of its answer), so the worker goes on with other requests meanwhile. Idle keep-alive
/// connections, slow senders and slow readers cost a buffer and a look of the poller, not
/// a worker, and are closed at their deadlines.
class ConnectionServer : public httplib::Server {
public:
    struct Limits {
        /// Workers answering requests.
        std::size_t Workers = 8;
        /// From a request's first byte, how long the whole request may take to arrive.
        std::chrono::milliseconds RequestDeadline { 2000 };
        /// How long a connection may wait for its next request before it is closed.
        std::chrono::milliseconds IdleLimit { 5000 };
        /// How long an answer may wait for the client to take any of it before the connection
        /// is closed.
        std::chrono::milliseconds StallLimit { 5000 };
        /// Requests a connection may carry before it is closed.
        std::size_t RequestsPerConnection = 1000;
        /// Open connections at most; beyond them the longest idle ones are closed first. Also
        /// kept below the process's descriptor limit.
        std::size_t MaxConnections = 2048;
        /// A request whose headers exceed this is refused with the connection.
        std::size_t MaxHeaderBytes = std::size_t { 16 } * 1024;
        /// Bytes of a request the poller reads ahead of the worker.
        std::size_t MaxBodyBytes = std::size_t { 64 } * 1024;
        /// Answer bytes held for a connection; a request that has made this much waits until
        /// the client took half of it.
        std::size_t PendingBytes = std::size_t { 256 } * 1024;
    };

    /// Descriptors kept free of connections for the database, the listening socket and the
    /// poller.
    static constexpr std::size_t ReservedDescriptors = 64;

    /// Raises the process's soft descriptor limit to its hard limit; returns the limit now
    /// in force.
    static std::size_t RaiseDescriptorLimit();

    explicit ConnectionServer(const Limits& limits);
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    /// Lets the bound socket queue as many connection attempts as the system allows (the
    /// library asks for five), so a burst of clients is not made to retry a second later.
    void WidenBacklog();

    /// The most connections held open at once: the configured number, or fewer when the
    /// descriptor limit is lower.
    std::size_t MaxConnections() const { return maxConnections_; }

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
    /// Whether a worker may take an answer to go on with now.
    bool MayAnswer() const;
    /// Runs (or resumes) the connection's request on the calling worker until it ends or waits.
    void Advance(Connection& connection);
    /// The body of a request's own stack: one exchange through the library.
    void Serve(Connection& connection);
    /// Sets the running request aside until the poller brings it back.
    static void Suspend(Connection& connection);
    /// After the request ran: hands the connection to the poller or closes it.
    void AfterWork(Connection& connection);
    /// After an answer went out whole: the next request, or the end of the connection.
    void AfterAnswer(Connection& connection);
    /// Handles a readiness report for a connection the poller holds.
    void OnReady(Connection& connection);
    void OnWritable(Connection& connection);
    /// Refuses, hands on or goes on waiting for what the connection's buffer holds.
    void Examine(Connection& connection);
    /// Reads what has arrived; true when the connection should be closed.
    bool Receive(Connection& connection);
    /// Sends what the socket takes now; false when the connection failed.
    static bool SendPending(Connection& connection);
    /// True when the connection's buffer holds a whole header block.
    static bool HoldsHead(const Connection& connection);
    /// The answer to send at once when the buffered header block is refused, or empty.
    std::string_view Refusal(const Connection& connection) const;
    /// Queues a connection for a worker.
    void Hand(Connection& connection);
    /// Puts a connection back in the poller's care, with the deadline for its next request.
    void Wait(Connection& connection);
    /// Arms the poller for the connection's next bytes, or for room to send.
    void Arm(Connection& connection, bool forSending);
    /// Ends a connection: a request that is set aside is told first and ends on a worker.
    void End(Connection& connection);
    void Close(int socket);
    void CloseOverdue(Clock::time_point now);

    Limits limits_;
    std::size_t maxConnections_;
    std::mutex shutdownMutex_;
    int poller_ = -1;
    int wakeUp_ = -1;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
    std::map<int, std::unique_ptr<Connection>> connections_;
    /// Connections for the workers: requests to answer, and answers to go on with.
    std::deque<Connection*> queue_;
    std::deque<Connection*> answers_;
    /// Workers going on with an answer now.
    std::size_t answering_ = 0;
    std::thread pollThread_;
    std::vector<std::thread> workers_;
};

} // namespace demo::service
