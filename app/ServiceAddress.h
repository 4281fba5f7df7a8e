// Where the dispatch service is: set by the host from its command line, else taken from the
// DEMO_SERVICE_URL environment variable, else the demo service on loopback.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace demo {

class ServiceAddress {
public:
    static constexpr std::string_view Default = "http://127.0.0.1:8080";
    static constexpr const char* EnvironmentVariable = "DEMO_SERVICE_URL";

    /// The base address in force, without a trailing '/'.
    static std::string Get();
    /// Overrides the environment and the default; an empty text restores them.
    static void Set(std::string address);
    /// The base address followed by `path` (which starts with '/').
    static std::string Endpoint(std::string_view path);

    /// What is wrong with `address` as the service's base address, as a clause ("it names no
    /// port (...)"), or nothing when it will do: it needs the scheme http or https, a host and
    /// a port.
    static std::optional<std::string> Problem(std::string_view address);
    /// The host and port of `address` as a person names the service ("127.0.0.1:8080",
    /// "[::1]:8080"); the address itself when it cannot be read.
    static std::string HostAndPort(std::string_view address);
};

} // namespace demo
