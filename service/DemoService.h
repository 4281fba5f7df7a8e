// The dispatch desk's web service: the sign-in endpoint and the eight data endpoints over
// HTTP/1.1 on 127.0.0.1, answering from the SQLite store.
#pragma once

#include "service/ConnectionServer.h"
#include "service/DispatchStore.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace demo::service {

class DemoService {
public:
    /// Told of every request's path and body, on the worker thread that serves it.
    using RequestObserver = std::function<void(std::string_view path, std::string_view body)>;

    /// The access codes a new database is seeded with ("code,display name" lines), built into
    /// the service; a deployment names its own list instead.
    static std::string BuiltInAccessCodes();

    /// Opens the database, creating and seeding it when it holds no data yet, with the
    /// dispatchers of `accessCodesCsv`.
    explicit DemoService(const std::filesystem::path& databasePath,
        std::string_view accessCodesCsv = BuiltInAccessCodes());
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    /// Set before serving starts.
    void SetRequestObserver(RequestObserver observer);

    /// Binds 127.0.0.1 at `port` (0: any free port) and returns the bound port. Throws when
    /// the port cannot be bound.
    int Bind(int port);
    /// Serves on the calling thread until Stop(), and closes every connection before it
    /// returns. Call after Bind().
    void Run();
    /// Bind() and Run() on a thread of the service's own; returns the bound port.
    int Start(int port = 0);
    /// Stops serving and waits for the serving thread. Safe from any thread, and more than once.
    void Stop();

    int Port() const { return port_; }

private:
    void Route();

    DispatchStore store_;
    std::unique_ptr<ConnectionServer> server_;
    RequestObserver observer_;
    int port_ = 0;
    std::atomic<bool> runStarted_ { false };
    std::atomic<bool> runFinished_ { false };
    std::thread thread_;
};

} // namespace demo::service
