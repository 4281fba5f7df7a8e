// demo_service: serves the dispatch desk's demo data on 127.0.0.1.
//   demo_service [--port N] [--db PATH] [--access-codes PATH]
// --port 0 picks a free port. The first line on stdout names the bound address.
// --access-codes names the dispatcher list a new database is seeded with; by default the
// service's built-in demo list.

#include "service/DemoService.h"

#include <charconv>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <malloc.h>
#include <pthread.h>

namespace {

constexpr int DefaultPort = 8080;
constexpr const char* DefaultDatabase = "dispatch-demo.sqlite3";

int Usage(std::string_view problem)
{
    std::cerr << "demo_service: " << problem
              << "\nusage: demo_service [--port N] [--db PATH] [--access-codes PATH]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int port = DefaultPort;
    std::string database = DefaultDatabase;
    std::optional<std::string> accessCodes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            return Usage("missing value after " + std::string(option));
        }
        const std::string_view value = argv[++i];
        if (option == "--port") {
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0
                || port > 65535) {
                return Usage("--port needs a number from 0 to 65535");
            }
        } else if (option == "--db") {
            database = value;
        } else if (option == "--access-codes") {
            std::ifstream file { std::string(value), std::ios::binary };
            if (!file.is_open() || std::filesystem::is_directory(value)) {
                return Usage("the access code list " + std::string(value) + " cannot be read");
            }
            std::string text { std::istreambuf_iterator<char>(file), {} };
            if (text.empty()) {
                return Usage("the access code list " + std::string(value) + " holds no codes");
            }
            accessCodes = std::move(text);
        } else {
            return Usage("unknown option " + std::string(option));
        }
    }

    // Signals are taken by one waiting thread, not a handler, so stopping the server runs
    // as ordinary code. The mask is set before any thread starts so every thread inherits it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // glibc gives threads arenas of their own and keeps what each one grew to; two arenas are
    // enough for the few workers, and keep what a burst of answers grew from staying resident.
    mallopt(M_ARENA_MAX, 2);

    try {
        demo::service::DemoService service(database,
            accessCodes ? *accessCodes : demo::service::DemoService::BuiltInAccessCodes());
        const int bound = service.Bind(port);
        std::cout << "listening on 127.0.0.1:" << bound << std::endl;
        std::thread([&service, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            service.Stop();
        }).detach();
        service.Run();
    } catch (const std::exception& error) {
        std::cerr << "demo_service: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
