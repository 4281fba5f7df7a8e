// The web transfer module: runs the data service's exchanges with libcurl. Built as a library of
// its own and loaded on the first exchange (see TransferModule).
#include "app/HttpTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <strings.h>
#include <vector>

#include <curl/curl.h>

namespace demo {

namespace {

/// Easy handles kept between exchanges, so their connections stay open; any thread may take
/// one, and gives it back when its exchange ends.
class HandlePool {
public:
    struct GiveBack {
        void operator()(CURL* handle) const { Instance().Release(handle); }
    };
    using Handle = std::unique_ptr<CURL, GiveBack>;

    static HandlePool& Instance()
    {
        static HandlePool pool;
        return pool;
    }

    /// A handle with default options, or null when libcurl cannot make one.
    Handle Acquire()
    {
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) {
            return nullptr;
        }
        CURL* handle = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                handle = idle_.back().release();
                idle_.pop_back();
            }
        }
        if (handle == nullptr) {
            handle = curl_easy_init();
        } else {
            curl_easy_reset(handle);
        }
        return Handle(handle);
    }

private:
    void Release(CURL* handle)
    {
        std::lock_guard lock(mutex_);
        idle_.emplace_back(handle, &curl_easy_cleanup);
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>> idle_;
};

struct Transfer {
    std::size_t Limit = 0;
    std::size_t Padding = 0;
    bool TooBig = false;
    std::string Body;
    char Detail[CURL_ERROR_SIZE] = {};
};

void Reserve(std::string& body, std::size_t wanted)
{
    if (body.capacity() < wanted) {
        body.reserve(std::max(wanted, body.capacity() * 2));
    }
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (length > transfer.Limit - transfer.Body.size()) {
        transfer.TooBig = true;
        return 0;
    }
    Reserve(transfer.Body, transfer.Body.size() + length + transfer.Padding);
    transfer.Body.append(data, length);
    return length;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    constexpr std::string_view name = "content-length:";
    if (line.size() > name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
        const std::size_t announced
            = std::strtoull(std::string(line.substr(name.size())).c_str(), nullptr, 10);
        if (announced <= transfer.Limit) {
            Reserve(transfer.Body, announced + transfer.Padding);
        }
    }
    return size * count;
}

/// Runs the exchange on `curl`; the libcurl code it ended with.
CURLcode Perform(
    CURL* curl, const TransferRequest& request, Transfer& transfer, long& status, bool& connected)
{
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        nullptr, &curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_URL, request.Address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.TotalTimeoutMs);
    curl_easy_setopt(
        curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.MaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.Detail);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    if (request.Body) {
        const std::string contentType = "Content-Type: " + request.MediaType;
        const std::string accept = "Accept: " + request.MediaType;
        for (const char* header : { contentType.c_str(), accept.c_str(), "Expect:" }) {
            // On success the extended list holds the old one: ownership moves on to it.
            curl_slist* extended = curl_slist_append(headers.get(), header);
            if (extended == nullptr) {
                return CURLE_OUT_OF_MEMORY;
            }
            static_cast<void>(headers.release());
            headers.reset(extended);
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body->data());
        curl_easy_setopt(
            curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A connection kept from an earlier exchange has no connect time of its own: that the
    // request went out is what shows it was connected.
    curl_off_t connectTime = 0;
    long requestBytes = 0;
    connected = (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK
                    && connectTime > 0)
        || (curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes) == CURLE_OK
            && requestBytes > 0);
    // The handle outlives this exchange; it must not point at this frame's buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    return code;
}

TransferOutcome OutcomeOf(CURLcode code, const Transfer& transfer)
{
    if (transfer.TooBig || code == CURLE_FILESIZE_EXCEEDED) {
        return TransferOutcome::TooLarge;
    }
    switch (code) {
    case CURLE_OK:
        return TransferOutcome::Completed;
    case CURLE_OPERATION_TIMEDOUT:
        return TransferOutcome::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransferOutcome::Unreachable;
    default:
        return TransferOutcome::Failed;
    }
}

} // namespace

} // namespace demo

extern "C" __attribute__((visibility("default"))) void rgk_perform_transfer(
    const demo::TransferRequest& request, demo::TransferResult& result)
{
    using namespace demo;
    try {
        Transfer transfer;
        transfer.Limit = request.MaxAnswerBytes;
        transfer.Padding = request.Padding;
        HandlePool::Handle handle = HandlePool::Instance().Acquire();
        const CURLcode code = handle != nullptr
            ? Perform(handle.get(), request, transfer, result.Status, result.Connected)
            : CURLE_FAILED_INIT;
        result.Outcome = OutcomeOf(code, transfer);
        result.Detail = transfer.Detail[0] != '\0' ? transfer.Detail : curl_easy_strerror(code);
        result.Body = std::move(transfer.Body);
    } catch (const std::bad_alloc&) {
        // Nothing may leave a C entry point.
        result.Outcome = TransferOutcome::Failed;
        result.Detail = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
    }
}
