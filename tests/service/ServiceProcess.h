// The demo service's executable run as a child process: its first line names the port,
// signals stop it cleanly, and its resident memory can be read while it serves.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace demo::testing {

class ServiceProcess {
public:
    /// Starts `executable` on a free port over `database`, with `options` added; through
    /// `launcher` (a program and its arguments, e.g. prlimit) when one is given.
    ServiceProcess(const std::string& executable, const std::filesystem::path& database,
        std::vector<std::string> options = {}, std::vector<std::string> launcher = {})
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            throw std::runtime_error("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string db = database.string();
        std::vector<char*> argv;
        argv.reserve(launcher.size() + options.size() + 6);
        for (auto& part : launcher) {
            argv.push_back(part.data());
        }
        argv.insert(argv.end(),
            { const_cast<char*>(executable.c_str()), const_cast<char*>("--port"),
                const_cast<char*>("0"), const_cast<char*>("--db"), const_cast<char*>(db.c_str()) });
        for (auto& option : options) {
            argv.push_back(option.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (spawned != 0) {
            close(output_);
            throw std::runtime_error("cannot start " + executable);
        }
    }
    ~ServiceProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    /// The first line the service prints, waiting at most `timeout`.
    std::string FirstLine(std::chrono::milliseconds timeout)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (
            line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd ready { output_, POLLIN, 0 };
            if (poll(&ready, 1, 50) > 0) {
                char buffer[256];
                const auto count = read(output_, buffer, sizeof buffer);
                if (count <= 0) {
                    break;
                }
                line.append(buffer, static_cast<std::size_t>(count));
            }
        }
        return line.substr(0, line.find('\n'));
    }

    /// The port named by the first line, or 0 when the service did not start in `timeout`.
    int Port(std::chrono::milliseconds timeout)
    {
        const std::string line = FirstLine(timeout);
        const std::string prefix = "listening on 127.0.0.1:";
        return line.starts_with(prefix) ? std::stoi(line.substr(prefix.size())) : 0;
    }

    /// The process's resident memory now, in bytes (0 when it cannot be read).
    std::size_t ResidentBytes() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string field;
        while (status >> field) {
            if (field == "VmRSS:") {
                std::size_t kilobytes = 0;
                status >> kilobytes;
                return kilobytes * 1024;
            }
        }
        return 0;
    }

    /// Sends `signal` and returns the exit status, or -1 when the process did not end in time.
    int Stop(int signal, std::chrono::milliseconds timeout)
    {
        kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

} // namespace demo::testing
