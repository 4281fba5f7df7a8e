// Where the data service is looked for: the host's setting, then the environment, then the
// default on loopback.
#include "app/ServiceAddress.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(ServiceAddress, SettingBeatsEnvironmentBeatsDefault)
{
    unsetenv(ServiceAddress::EnvironmentVariable);
    ServiceAddress::Set("");
    EXPECT_EQ(ServiceAddress::Get(), ServiceAddress::Default);

    setenv(ServiceAddress::EnvironmentVariable, "http://127.0.0.1:9001/", 1);
    EXPECT_EQ(ServiceAddress::Get(), "http://127.0.0.1:9001");
    EXPECT_EQ(ServiceAddress::Endpoint("/api/slots"), "http://127.0.0.1:9001/api/slots");

    ServiceAddress::Set("http://[::1]:9002");
    EXPECT_EQ(ServiceAddress::Endpoint("/api/slots"), "http://[::1]:9002/api/slots");

    ServiceAddress::Set("");
    setenv(ServiceAddress::EnvironmentVariable, "", 1);
    EXPECT_EQ(ServiceAddress::Get(), ServiceAddress::Default);
    unsetenv(ServiceAddress::EnvironmentVariable);
}

} // namespace
} // namespace demo
