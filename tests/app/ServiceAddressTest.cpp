// Where the data service is looked for: the host's setting, then the environment, then the
// default on loopback.
#include "app/ServiceAddress.h"

#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(ServiceAddress, SettingBeatsEnvironmentBeatsDefault)
{
    // The variable is cleared and the setting emptied, so the test starts from the default
    // whatever the process environment holds. An empty setting counts as no setting.
    unsetenv(ServiceAddress::EnvironmentVariable);
    ServiceAddress::Set("");
    EXPECT_EQ(ServiceAddress::Get(), ServiceAddress::Default);

    // The trailing slash of the environment value is dropped, so Endpoint can append a path that
    // starts with "/" without doubling the slash.
    setenv(ServiceAddress::EnvironmentVariable, "http://127.0.0.1:9001/", 1);
    EXPECT_EQ(ServiceAddress::Get(), "http://127.0.0.1:9001");
    EXPECT_EQ(ServiceAddress::Endpoint("/api/slots"), "http://127.0.0.1:9001/api/slots");

    // A non-empty setting takes precedence over the environment variable.
    ServiceAddress::Set("http://[::1]:9002");
    EXPECT_EQ(ServiceAddress::Endpoint("/api/slots"), "http://[::1]:9002/api/slots");

    ServiceAddress::Set("");
    // An empty environment value falls back to the default just as an unset one does.
    setenv(ServiceAddress::EnvironmentVariable, "", 1);
    EXPECT_EQ(ServiceAddress::Get(), ServiceAddress::Default);
    unsetenv(ServiceAddress::EnvironmentVariable);
}

TEST(ServiceAddress, Issue12_ReportsHostAndPortAsTheExchangeErrorsNameThem)
{
    // A missing port is filled in from the scheme (80 for http, 443 for https) and IPv6 brackets
    // are kept. Text that does not read as an address comes back unchanged, and so does one with
    // the out-of-range port 99999.
    const std::pair<const char*, const char*> cases[] = {
        { "http://127.0.0.1:9001/api/slots", "127.0.0.1:9001" },
        { "http://[::1]:9002/api", "[::1]:9002" },
        { "http://localhost/api", "localhost:80" },
        { "https://localhost/api", "localhost:443" },
        { "not an address", "not an address" },
        { "http://127.0.0.1:99999/api", "http://127.0.0.1:99999/api" },
    };
    for (const auto& [address, named] : cases) {
        EXPECT_EQ(ServiceAddress::HostAndPort(address), named) << address;
    }
}

} // namespace
} // namespace demo
