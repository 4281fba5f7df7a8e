// PostgresServer: a PostgreSQL server of a test's own, in a temporary folder, reachable only
// through a Unix socket in that folder. The server refuses to run as root, so under root it
// runs as the `postgres` user, who owns the folder.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace sqltest {

class PostgresServer {
public:
    /// The folder of the server binaries (initdb, pg_ctl), or nothing when none is installed.
    static std::optional<std::filesystem::path> Binaries()
    {
        std::error_code error;
        std::filesystem::path root = "/usr/lib/postgresql";
        std::optional<std::filesystem::path> newest;
        for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
            auto bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl")
                && (!newest || bin > *newest)) {
                newest = bin;
            }
        }
        return newest;
    }

    PostgresServer() = default;
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer() { Stop(); }

    /// Creates a cluster and starts it; on failure returns why, with the server's log. With
    /// `keep`, the cluster lives in that folder and is reused by the next start (a benchmark's
    /// cache); otherwise in a temporary folder removed by Stop.
    std::optional<std::string> Start(const std::optional<std::filesystem::path>& keep = {})
    {
        auto bin = Binaries();
        if (!bin) {
            return "the PostgreSQL server binaries are not installed";
        }
        bin_ = *bin;
        if (keep) {
            std::filesystem::create_directories(*keep);
            folder_ = *keep;
            kept_ = true;
        } else {
            char pattern[] = "/tmp/rgk-pg-XXXXXX";
            if (::mkdtemp(pattern) == nullptr) {
                return "cannot make a temporary folder";
            }
            folder_ = pattern;
        }
        ::chmod(folder_.c_str(), 0700);
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (user == nullptr) {
                return "running as root, and there is no user postgres to run the server as";
            }
            if (::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
                return "cannot give the temporary folder to the user postgres";
            }
            runAs_ = "runuser -u postgres -- ";
        }
        std::string data = (folder_ / "data").string();
        std::string log = (folder_ / "server.log").string();
        bool existing = std::filesystem::exists(folder_ / "data" / "PG_VERSION");
        if (!existing
            && Run(bin_ / "initdb", "-D " + data + " -U postgres --auth=trust --no-locale -E UTF8",
                   folder_ / "initdb.log")
                != 0) {
            return "initdb failed: " + Read(folder_ / "initdb.log");
        }
        // No TCP at all: the socket in the private folder is the only way in.
        std::string options = "-o \"-k " + folder_.string() + " -c listen_addresses='' -p "
            + std::to_string(Port) + " -F\"";
        if (Run(bin_ / "pg_ctl", "-D " + data + " -l " + log + " -w -t 60 " + options + " start",
                folder_ / "pg_ctl.log")
            != 0) {
            return "the server did not start: " + Read(folder_ / "pg_ctl.log") + Read(log);
        }
        running_ = true;
        return std::nullopt;
    }

    void Stop()
    {
        if (running_) {
            Run(bin_ / "pg_ctl",
                "-D " + (folder_ / "data").string() + " -m immediate -w -t 30 stop",
                folder_ / "stop.log");
            running_ = false;
        }
        if (!folder_.empty() && !kept_) {
            std::error_code error;
            std::filesystem::remove_all(folder_, error);
            folder_.clear();
        }
    }

    /// The folder of the server's socket.
    const std::filesystem::path& Folder() const { return folder_; }
    /// A libpq connection string to the database `postgres` as the user `postgres`.
    std::string ConnectionString() const
    {
        return "host=" + folder_.string() + " port=" + std::to_string(Port)
            + " dbname=postgres user=postgres";
    }

    static constexpr int Port = 5433;

private:
    int Run(const std::filesystem::path& program, const std::string& arguments,
        const std::filesystem::path& log) const
    {
        std::string command
            = runAs_ + program.string() + " " + arguments + " > " + log.string() + " 2>&1";
        return std::system(command.c_str());
    }
    static std::string Read(const std::filesystem::path& file)
    {
        std::string text;
        if (FILE* f = std::fopen(file.c_str(), "r")) {
            char buffer[4096];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0 && text.size() < 16384) {
                text.append(buffer, n);
            }
            std::fclose(f);
        }
        return text;
    }

    std::filesystem::path bin_;
    std::filesystem::path folder_;
    std::string runAs_;
    bool running_ = false;
    bool kept_ = false;
};

} // namespace sqltest
