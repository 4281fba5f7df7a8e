#include "app/ServiceAddress.h"

#include <cstdlib>

namespace demo {

namespace {

// Set on the UI thread at start-up, before any exchange reads it.
std::string& Override()
{
    static std::string address;
    return address;
}

} // namespace

std::string ServiceAddress::Get()
{
    std::string address = Override();
    if (address.empty()) {
        const char* fromEnvironment = std::getenv(EnvironmentVariable);
        address = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                         : std::string(Default);
    }
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address;
}

void ServiceAddress::Set(std::string address)
{
    Override() = std::move(address);
}

std::string ServiceAddress::Endpoint(std::string_view path)
{
    return Get().append(path);
}

} // namespace demo
