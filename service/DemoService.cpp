#include "service/DemoService.h"

#include "service/AnswerWriter.h"
#include "service/ManifestQuery.h"
#include "service/SeedFiles.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>

#include <boost/json.hpp>
#include <httplib.h>

namespace demo::service {

namespace {

constexpr const char* JsonType = "application/json; charset=utf-8";
constexpr const char* TextType = "text/plain; charset=utf-8";
constexpr const char* Host = "127.0.0.1";
constexpr std::size_t MaxRequestBytes = std::size_t { 64 } * 1024;
// Connections wait for their requests and their clients in the poller, so the workers only
// make answers: a few beyond the cores keep them busy while others wait on SQLite.
constexpr ConnectionServer::Limits ServerLimits {
    .Workers = 8,
    .RequestDeadline = std::chrono::milliseconds(2000),
    .IdleLimit = std::chrono::milliseconds(5000),
    .StallLimit = std::chrono::milliseconds(10000),
    .RequestsPerConnection = 1000,
    .MaxConnections = 2048,
    .MaxHeaderBytes = std::size_t { 16 } * 1024,
    .MaxBodyBytes = MaxRequestBytes,
    .PendingBytes = std::size_t { 256 } * 1024,
};

/// A request the service cannot read; answered with 400 and the message.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QueryBody {
    std::string Query;
    std::int32_t Stop = 0;
};

boost::json::object ReadObject(const std::string& body)
{
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(body, error);
    if (error) {
        throw BadRequest("The request body is not valid JSON (" + error.message() + ").");
    }
    if (!value.is_object()) {
        throw BadRequest("The request body must be a JSON object.");
    }
    return std::move(value.as_object());
}

std::string ReadText(const boost::json::object& object, std::string_view name)
{
    const boost::json::value* member = object.if_contains(name);
    if (member == nullptr || !member->is_string()) {
        throw BadRequest("The request body needs a text member \"" + std::string(name) + "\".");
    }
    return std::string(member->as_string());
}

QueryBody ReadQuery(const std::string& body, bool withStop)
{
    const boost::json::object object = ReadObject(body);
    QueryBody query { ReadText(object, "query"), 0 };
    if (withStop) {
        const boost::json::value* stop = object.if_contains("stop");
        if (stop == nullptr || !stop->is_int64()
            || stop->as_int64() < std::numeric_limits<std::int32_t>::min()
            || stop->as_int64() > std::numeric_limits<std::int32_t>::max()) {
            throw BadRequest(
                "The request body needs a member \"stop\" holding a 32-bit whole number.");
        }
        query.Stop = static_cast<std::int32_t>(stop->as_int64());
    }
    return query;
}

/// The manifest and status a query names, or nothing when it names none (an empty answer).
std::optional<ManifestQuery> ReadManifest(const QueryBody& query)
{
    return ManifestQuery::Parse(query.Query);
}

/// A stop lookup takes a bare manifest key.
std::optional<std::string> ReadStopManifest(const QueryBody& query)
{
    auto parsed = ManifestQuery::Parse(query.Query);
    if (!parsed || parsed->Status) {
        return std::nullopt;
    }
    return parsed->Manifest;
}

std::optional<std::string_view> StatusOf(const ManifestQuery& query)
{
    return query.Status ? std::optional<std::string_view>(*query.Status) : std::nullopt;
}

/// Writes the records of a data answer.
using Write = std::function<void(AnswerWriter&)>;

/// Writes each row of a lookup that has started, in the form `record` gives it.
template <typename Row>
Write Records(DispatchStore::Rows<Row> rows, void (AnswerWriter::*record)(const Row&))
{
    // Shared: the library copies the answer's writer, and the rows can only be moved.
    auto shared = std::make_shared<DispatchStore::Rows<Row>>(std::move(rows));
    return [shared, record](AnswerWriter& writer) {
        while (auto row = shared->Next()) {
            (writer.*record)(*row);
        }
    };
}

/// A query that names nothing has an empty answer.
Write NoRecords()
{
    return [](AnswerWriter&) {};
}

/// Wraps a handler: tells the observer, answers bad requests with 400, a database that cannot
/// be read with 503 and any other failure with 500, so no request can end the service.
template <typename Handler>
httplib::Server::Handler Serving(const DemoService::RequestObserver& observer, Handler handler)
{
    return [&observer, handler](const httplib::Request& request, httplib::Response& response) {
        if (observer) {
            observer(request.path, request.body);
        }
        try {
            handler(request, response);
        } catch (const BadRequest& error) {
            response.status = 400;
            response.set_content(error.what(), TextType);
        } catch (const DispatchStore::Unavailable& error) {
            std::cerr << "demo_service: " << request.path << ": " << error.what() << '\n';
            response.status = 503;
            response.set_content(
                "The dispatch database cannot be read just now; try again later.", TextType);
        } catch (const std::exception& error) {
            std::cerr << "demo_service: " << request.path << ": " << error.what() << '\n';
            response.status = 500;
            response.set_content("The service could not answer this request.", TextType);
        }
    };
}

/// A data answer: `read` checks the request (throwing BadRequest) and starts the lookup
/// (throwing DispatchStore::Unavailable), both before anything is sent, and returns what
/// writes the records; they are sent as the store reads them.
template <typename Read>
httplib::Server::Handler Answering(const DemoService::RequestObserver& observer, Read read)
{
    return Serving(observer, [read](const httplib::Request& request, httplib::Response& response) {
        Write write = read(request);
        response.set_chunked_content_provider(JsonType,
            [write = std::move(write), path = request.path](std::size_t, httplib::DataSink& sink) {
                try {
                    AnswerWriter writer([&sink](std::string_view part) {
                        return sink.write(part.data(), part.size());
                    });
                    write(writer);
                    writer.Finish();
                    sink.done();
                    return true;
                } catch (const AnswerWriter::OutputClosed&) {
                    return false;
                } catch (const std::exception& error) {
                    // The status is sent already: ending the connection early is how the
                    // client learns that the answer is incomplete.
                    std::cerr << "demo_service: " << path << ": " << error.what() << '\n';
                    return false;
                }
            });
    });
}

} // namespace

std::string DemoService::BuiltInAccessCodes()
{
    return std::string(SeedFiles::Get("access-codes.csv"));
}

DemoService::DemoService(const std::filesystem::path& databasePath, std::string_view accessCodesCsv)
    : store_(databasePath, accessCodesCsv)
    , server_(std::make_unique<ConnectionServer>(ServerLimits))
{
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(MaxRequestBytes);
    Route();
}

DemoService::~DemoService()
{
    Stop();
}

void DemoService::SetRequestObserver(RequestObserver observer)
{
    observer_ = std::move(observer);
}

void DemoService::Route()
{
    server_->Post("/api/signin",
        Serving(observer_, [this](const httplib::Request& request, httplib::Response& response) {
            const std::string code = ReadText(ReadObject(request.body), "accessCode");
            const auto name = store_.FindDispatcher(code);
            response.set_content(
                AnswerWriter::SignIn(name ? std::string_view(*name) : AnswerWriter::RefusalText),
                JsonType);
        }));

    server_->Get("/api/slots", Answering(observer_, [this](const httplib::Request&) {
        return Records(store_.AllParcels(), &AnswerWriter::Slot);
    }));
    server_->Get("/api/parcels", Answering(observer_, [this](const httplib::Request&) {
        return Records(store_.AllParcels(), &AnswerWriter::Status);
    }));
    server_->Get("/api/instructions", Answering(observer_, [this](const httplib::Request&) {
        return Records(store_.AllInstructions(), &AnswerWriter::Instruction);
    }));

    server_->Post(
        "/api/parcels/search", Answering(observer_, [this](const httplib::Request& request) {
            const auto query = ReadManifest(ReadQuery(request.body, false));
            return query ? Records(store_.ParcelsOnManifest(query->Manifest, StatusOf(*query)),
                       &AnswerWriter::Status)
                         : NoRecords();
        }));
    server_->Post("/api/consignments/by-manifest",
        Answering(observer_, [this](const httplib::Request& request) {
            const auto query = ReadManifest(ReadQuery(request.body, false));
            return query ? Records(store_.ParcelsOnManifest(query->Manifest, StatusOf(*query)),
                       &AnswerWriter::Consignment)
                         : NoRecords();
        }));
    server_->Post(
        "/api/consignments/by-stop", Answering(observer_, [this](const httplib::Request& request) {
            const QueryBody body = ReadQuery(request.body, true);
            const auto query = ReadManifest(body);
            return query
                ? Records(store_.ParcelsAtStop(query->Manifest, body.Stop, StatusOf(*query)),
                    &AnswerWriter::Consignment)
                : NoRecords();
        }));
    server_->Post(
        "/api/stops/instructions", Answering(observer_, [this](const httplib::Request& request) {
            const QueryBody body = ReadQuery(request.body, true);
            const auto manifest = ReadStopManifest(body);
            return manifest ? Records(
                       store_.InstructionsForStop(*manifest, body.Stop), &AnswerWriter::Instruction)
                            : NoRecords();
        }));
    server_->Post("/api/stops/notes", Answering(observer_, [this](const httplib::Request& request) {
        const QueryBody body = ReadQuery(request.body, true);
        const auto manifest = ReadStopManifest(body);
        return manifest ? Records(store_.NotesForStop(*manifest, body.Stop), &AnswerWriter::Note)
                        : NoRecords();
    }));
}

int DemoService::Bind(int port)
{
    if (port == 0) {
        port_ = server_->bind_to_any_port(Host);
        if (port_ < 0) {
            throw std::runtime_error("No free port on 127.0.0.1 could be bound.");
        }
    } else if (!server_->bind_to_port(Host, port)) {
        throw std::runtime_error(
            "Port " + std::to_string(port) + " on 127.0.0.1 could not be bound.");
    } else {
        port_ = port;
    }
    server_->WidenBacklog();
    return port_;
}

void DemoService::Run()
{
    runStarted_ = true;
    server_->listen_after_bind();
    // On the serving thread, so the connections end before Run() returns to its caller.
    server_->Shutdown();
    runFinished_ = true;
}

int DemoService::Start(int port)
{
    const int bound = Bind(port);
    // Marked before the thread exists, so a Stop that comes at once waits for the accept loop
    // instead of stopping a server that has not started and then waiting on it forever.
    runStarted_ = true;
    thread_ = std::thread([this] { Run(); });
    return bound;
}

void DemoService::Stop()
{
    // The server only accepts a stop once its accept loop is running.
    while (runStarted_ && !runFinished_ && !server_->is_running()) {
        std::this_thread::yield();
    }
    server_->stop();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

} // namespace demo::service
