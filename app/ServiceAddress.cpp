#include "app/ServiceAddress.h"

#include <cstdlib>
#include <memory>

#include <curl/curl.h>

namespace demo {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

/// A part of the parsed URL, or nothing when it has none.
std::optional<std::string> Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

/// The address parsed as a URL, or null when it is none.
UrlHandle Parse(std::string_view address)
{
    UrlHandle url(curl_url(), &curl_url_cleanup);
    if (!url
        || curl_url_set(
               url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_NON_SUPPORT_SCHEME)
            != CURLUE_OK) {
        return { nullptr, &curl_url_cleanup };
    }
    return url;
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
    UrlHandle url = Parse(address);
    if (!url) {
        return std::string("it is not a web address").append(example);
    }
    const std::string scheme = Part(url.get(), CURLUPART_SCHEME).value_or("");
    if (scheme != "http" && scheme != "https") {
        return "its scheme is " + scheme + ", and only http and https are served";
    }
    if (Part(url.get(), CURLUPART_HOST).value_or("").empty()) {
        return std::string("it names no host").append(example);
    }
    if (!Part(url.get(), CURLUPART_PORT)) {
        return std::string("it names no port").append(example);
    }
    return std::nullopt;
}

std::string ServiceAddress::HostAndPort(std::string_view address)
{
    UrlHandle url = Parse(address);
    if (!url) {
        return std::string(address);
    }
    auto host = Part(url.get(), CURLUPART_HOST);
    char* port = nullptr;
    if (!host || curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        return std::string(address);
    }
    std::string named = *host + ":" + port;
    curl_free(port);
    return named;
}

} // namespace demo
