#include "app/ServiceAddress.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

// Boost.URL rather than libcurl's URL parser: the address is checked at start-up, and libcurl is
// only loaded with the first exchange.
#include <boost/url/parse.hpp>

namespace demo {

namespace {

/// The address parsed as an absolute URL, or nothing when it is none.
std::optional<boost::urls::url_view> Parse(std::string_view address)
{
    auto parsed = boost::urls::parse_absolute_uri(address);
    if (!parsed) {
        return std::nullopt;
    }
    return *parsed;
}

/// The URL's port when it names one within the range a port has.
std::optional<std::uint16_t> Port(const boost::urls::url_view& url)
{
    const std::string_view text = url.port();
    std::uint16_t port = 0;
    if (!url.has_port() || text.empty()) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return port;
}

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

std::optional<std::string> ServiceAddress::Problem(std::string_view address)
{
    constexpr std::string_view example = " (write it such as http://127.0.0.1:8080)";
    if (address.find("://") == std::string_view::npos) {
        return std::string("it has no scheme").append(example);
    }
    auto url = Parse(address);
    if (!url) {
        return std::string("it is not a web address").append(example);
    }
    const std::string scheme(url->scheme());
    if (scheme != "http" && scheme != "https") {
        return "its scheme is " + scheme + ", and only http and https are served";
    }
    if (url->encoded_host().empty()) {
        return std::string("it names no host").append(example);
    }
    if (!url->has_port() || url->port().empty()) {
        return std::string("it names no port").append(example);
    }
    if (!Port(*url)) {
        return std::string("its port is not a port number").append(example);
    }
    return std::nullopt;
}

std::string ServiceAddress::HostAndPort(std::string_view address)
{
    auto url = Parse(address);
    if (!url || url->encoded_host().empty()) {
        return std::string(address);
    }
    std::optional<std::uint16_t> port = Port(*url);
    if (!port && !url->has_port()) {
        if (url->scheme_id() == boost::urls::scheme::http) {
            port = 80;
        } else if (url->scheme_id() == boost::urls::scheme::https) {
            port = 443;
        }
    }
    if (!port) {
        return std::string(address);
    }
    return std::string(url->encoded_host()) + ":" + std::to_string(*port);
}

} // namespace demo
