// A tiny HTTP server on 127.0.0.1 for tests: answers each path with a canned status and body
// (optionally late, optionally chunked) and records every request it gets.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

namespace demo::testing {

// One request as the server received it; the two header fields hold an empty string when the
// request had no such header.
struct RecordedRequest {
    std::string Method;
    std::string Path;
    std::string Body;
    std::string ContentType;
    std::string Accept;
};

// The reply for one path: Status, Body and Delay are all applied by the handler in the
// constructor.
struct CannedAnswer {
    int Status = 200;
    std::string Body;
    std::chrono::milliseconds Delay { 0 };
    /// Sent without a Content-Length, so the client only learns the size while reading.
    bool Chunked = false;
};

class FixtureServer {
public:
    FixtureServer()
    {
        // The handler is registered below for every GET and POST path. It records the request
        // before looking up an answer, so unanswered requests are still listed.
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            std::shared_ptr<const CannedAnswer> answer;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back({ request.method, request.path, request.body,
                    request.get_header_value("Content-Type"), request.get_header_value("Accept") });
                auto found = answers_.find(request.path);
                if (found == answers_.end()) {
                    // An unanswered path gets a bare 404 with no body and no Connection: close
                    // header.
                    response.status = 404;
                    return;
                }
                // Copying the shared pointer keeps this answer alive even if Answer replaces it
                // for the same path while the reply is still being sent.
                answer = found->second;
            }
            // The sleep runs outside the lock, so a slow answer does not hold up other requests or
            // calls to Answer and Requests.
            std::this_thread::sleep_for(answer->Delay);
            // The client then closes the connection, so stopping the server need not wait
            // for an idle keep-alive connection to time out.
            response.set_header("Connection", "close");
            response.status = answer->Status;
            Send(response, answer);
        };
        server_.set_tcp_nodelay(true);
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        // Binding before the thread starts gives port_ a value as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The wait ends once the server is running, so a test may connect as soon as construction
        // is done.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~FixtureServer()
    {
        // stop must come before join, because listen_after_bind only returns once the server
        // stops.
        server_.stop();
        thread_.join();
    }

    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    void Answer(const std::string& path, CannedAnswer answer)
    {
        std::lock_guard lock(mutex_);
        // A later answer for the same path replaces the earlier one.
        answers_[path] = std::make_shared<const CannedAnswer>(std::move(answer));
    }
    void Answer(const std::string& path, std::string body)
    {
        Answer(path, CannedAnswer { 200, std::move(body) });
    }

    std::vector<RecordedRequest> Requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Url appends path as it stands, so the path should begin with "/".
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(std::string_view path) const { return BaseUrl() + std::string(path); }

private:
    /// Sends the shared answer's body in slices, without copying it first.
    static void Send(httplib::Response& response, std::shared_ptr<const CannedAnswer> answer)
    {
        auto slice = [answer](std::size_t offset, httplib::DataSink& sink) {
            // Slices are 1 << 20 = 1,048,576 bytes. A 2.5 MiB body goes out as writes at offsets
            // 0, 1048576 and 2097152, of 1048576, 1048576 and 524288 bytes.
            constexpr std::size_t Slice = 1 << 20;
            const std::string& body = answer->Body;
            if (offset < body.size()) {
                sink.write(body.data() + offset, std::min(Slice, body.size() - offset));
            } else {
                // With a chunked provider, the call at offset == size ends the reply. An empty
                // chunked body therefore ends on its first call.
                sink.done();
            }
            return true;
        };
        // Every branch labels the body application/json. An empty, unchunked body is set as plain
        // empty content, so no provider is used.
        if (answer->Body.empty() && !answer->Chunked) {
            response.set_content("", "application/json");
        } else if (answer->Chunked) {
            response.set_chunked_content_provider("application/json", slice);
        } else {
            response.set_content_provider(answer->Body.size(), "application/json",
                [slice](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    return slice(offset, sink);
                });
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // mutable so that the const Requests can lock it. It guards answers_ and requests_, which the
    // handler thread and the test thread both use.
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const CannedAnswer>> answers_;
    std::vector<RecordedRequest> requests_;
};

} // namespace demo::testing
