// A demo service started in-process on a free loopback port, over a fresh database in a
// temporary folder that is removed again with it.
#pragma once

#include "app/ServiceAddress.h"
#include "service/DemoService.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace demo::testing {

/// A temporary folder of its own, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        static std::atomic<int> counter { 0 };
        path_ = std::filesystem::temp_directory_path()
            / ("demo-service-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class RunningService {
public:
    RunningService()
        : service_(folder_.Path() / "dispatch.sqlite3")
    {
    }

    /// Starts serving; call after setting an observer, if any.
    void Start()
    {
        service_.Start(0);
        ServiceAddress::Set(BaseUrl());
    }
    ~RunningService()
    {
        ServiceAddress::Set("");
        service_.Stop();
    }
    RunningService(const RunningService&) = delete;
    RunningService& operator=(const RunningService&) = delete;

    service::DemoService& Service() { return service_; }
    std::filesystem::path DatabasePath() const { return folder_.Path() / "dispatch.sqlite3"; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(service_.Port()); }

private:
    TemporaryFolder folder_;
    service::DemoService service_;
};

} // namespace demo::testing
