// Where the dispatch service is: set by the host from its command line, else taken from the
// DEMO_SERVICE_URL environment variable, else the demo service on loopback.
#pragma once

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
};

} // namespace demo
