#include "app/DataService.h"

#include "app/ExchangeError.h"
#include "app/JsonRecordReader.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "app/TextReplacer.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/IPlatform.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <strings.h>
#include <vector>

#include <boost/json.hpp>
#include <curl/curl.h>
#include <fmt/format.h>

RGK_DECLARE_RESOURCE_MODULE(app);

namespace demo {

// [SECTION] Exchange

namespace {

// The service's historic member names, and the prefix that keeps its answers from being
// run as script. Their replacements are no longer than they are, so they work in place.
constexpr std::string_view LegacyManifest = "\"Manifest\":";
constexpr std::string_view LegacyStop = "\"StopNumber\":";
constexpr std::string_view AntiHijackingPrefix = ")]}',\n";

ExchangeLimits& CurrentLimits()
{
    static ExchangeLimits limits;
    return limits;
}

// [SECTION] Transfer: runs on a worker thread (tk::Platform::WaitFor) while the UI thread waits.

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
    bool TooBig = false;
    bool Connected = false;
    CURLcode Code = CURLE_OK;
    long Status = 0;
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
    // Spare room for the JSON parser's padding, so the answer is read without a copy.
    Reserve(transfer.Body, transfer.Body.size() + length + JsonRecordReader::Padding);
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
            Reserve(transfer.Body, announced + JsonRecordReader::Padding);
        }
    }
    return size * count;
}

/// Runs one exchange on the calling thread; a body means POST with the media type, none GET.
void Perform(const std::string& address, const std::string_view* body, const ExchangeLimits& limits,
    Transfer& transfer)
{
    transfer.Limit = limits.MaxAnswerBytes;
    HandlePool::Handle handle = HandlePool::Instance().Acquire();
    CURL* curl = handle.get();
    if (curl == nullptr) {
        transfer.Code = CURLE_FAILED_INIT;
        return;
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        nullptr, &curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(
        curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.ConnectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.TotalTimeout.count()));
    curl_easy_setopt(
        curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.Detail);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    const std::string method(DataService::Method);
    if (body != nullptr) {
        const std::string contentType = fmt::format("Content-Type: {}", DataService::MediaType);
        const std::string accept = fmt::format("Accept: {}", DataService::MediaType);
        for (const char* header : { contentType.c_str(), accept.c_str(), "Expect:" }) {
            // On success the extended list holds the old one: ownership moves on to it.
            curl_slist* extended = curl_slist_append(headers.get(), header);
            if (extended == nullptr) {
                transfer.Code = CURLE_OUT_OF_MEMORY;
                return;
            }
            static_cast<void>(headers.release());
            headers.reset(extended);
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    transfer.Code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.Status);
    curl_off_t connectTime = 0;
    transfer.Connected = curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK
        && connectTime > 0;
    // The handle outlives this exchange; it must not point at this frame's buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
}

/// Runs one exchange off the UI thread; the caller waits for it with the window alive.
Transfer Exchange(const std::string& address, const std::string_view* body)
{
    Transfer transfer;
    const ExchangeLimits limits = CurrentLimits();
    tk::Platform::WaitFor([&] { Perform(address, body, limits, transfer); });
    return transfer;
}

bool Succeeded(const Transfer& transfer)
{
    return transfer.Code == CURLE_OK && transfer.Status >= 200 && transfer.Status < 300;
}

std::string CurlDetail(const Transfer& transfer)
{
    return transfer.Detail[0] != '\0' ? transfer.Detail : curl_easy_strerror(transfer.Code);
}

[[noreturn]] void Throw(const std::string& address, const Transfer& transfer)
{
    const auto& limits = CurrentLimits();
    const std::string service = ServiceAddress::HostAndPort(address);
    if (transfer.TooBig || transfer.Code == CURLE_FILESIZE_EXCEEDED) {
        throw ExchangeError(ExchangeFailure::TooLarge, service,
            static_cast<std::int64_t>(limits.MaxAnswerBytes),
            fmt::format("{} sent more than {} bytes", address, limits.MaxAnswerBytes));
    }
    switch (transfer.Code) {
    case CURLE_OK:
        throw ExchangeError(ExchangeFailure::ErrorStatus, service, transfer.Status,
            fmt::format("{} answered status {}{}{}", address, transfer.Status,
                transfer.Body.empty() ? "" : ": ", transfer.Body));
    case CURLE_OPERATION_TIMEDOUT:
        if (!transfer.Connected) {
            throw ExchangeError(ExchangeFailure::ConnectTimedOut, service,
                limits.ConnectTimeout.count(), CurlDetail(transfer));
        }
        throw ExchangeError(
            ExchangeFailure::TimedOut, service, limits.TotalTimeout.count(), CurlDetail(transfer));
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw ExchangeError(ExchangeFailure::Unreachable, service, 0, CurlDetail(transfer));
    default:
        throw ExchangeError(ExchangeFailure::Failed, service, 0, CurlDetail(transfer));
    }
}

/// `text` with every occurrence of `part` removed.
std::string RemoveAll(std::string text, std::string_view part)
{
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

} // namespace

const ExchangeLimits& DataService::Limits()
{
    return CurrentLimits();
}

void DataService::SetLimits(const ExchangeLimits& limits)
{
    CurrentLimits() = limits;
}

std::string DataService::GetText(const std::string& address)
{
    Transfer transfer = Exchange(address, nullptr);
    return Succeeded(transfer) ? std::move(transfer.Body) : std::string();
}

std::string DataService::PostText(const std::string& address, std::string_view body)
{
    Transfer transfer = Exchange(address, &body);
    if (!Succeeded(transfer)) {
        Throw(address, transfer);
    }
    return std::move(transfer.Body);
}

// [SECTION] Texts

std::string DataService::JsonCleanup(std::string text)
{
    // The three replacements in their order, done in one pass: no token can overlap another
    // or be formed by a replacement, so one pass gives what three would.
    static constexpr std::array<TextReplacer::Replacement, 3> Replacements { {
        { LegacyManifest, "\"Text1\":" },
        { LegacyStop, "\"Number1\":" },
        { AntiHijackingPrefix, "" },
    } };
    TextReplacer::ReplaceAll(text, Replacements);
    return text;
}

std::string DataService::NormaliseQueryText(std::string_view text)
{
    constexpr std::string_view Space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(Space);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(Space) - first + 1));
}

namespace {

/// The query text as it enters a body: normalised, strip text removed, as a JSON string.
std::string EncodedQuery(const std::optional<std::string>& queryText)
{
    const std::string query = RemoveAll(
        DataService::NormaliseQueryText(queryText.value_or(std::string())), DataService::StripText);
    return boost::json::serialize(boost::json::string(query));
}

} // namespace

std::string DataService::ShortBody(const std::optional<std::string>& queryText)
{
    return std::string(BodyPrefix).append(EncodedQuery(queryText)).append(BodySuffix);
}

std::string DataService::FullBody(
    const std::optional<std::string>& queryText, std::int32_t queryNumber)
{
    return std::string(BodyPrefix)
        .append(EncodedQuery(queryText))
        .append(BodyMiddle)
        .append(std::to_string(queryNumber))
        .append(BodySuffix);
}

// [SECTION] Operations

namespace {

/// Refuses a cleaned answer that gave no records when it is neither blank nor a JSON list: an
/// error page or a cut-off answer is no "nothing found". A blank answer (an empty or failed
/// download) reads as an empty document.
void CheckReadable(const std::string& cleaned, const std::string& address)
{
    if (cleaned.find_first_not_of(" \t\r\n") == std::string::npos) {
        return;
    }
    boost::system::error_code error;
    const boost::json::value document = boost::json::parse(cleaned, error);
    if (error) {
        throw ExchangeError(ExchangeFailure::Unreadable, ServiceAddress::HostAndPort(address), 0,
            fmt::format("The answer of {} is not JSON ({}); it starts: {}", address,
                error.message(), cleaned.substr(0, 80)));
    }
    if (!document.is_array()) {
        throw ExchangeError(ExchangeFailure::Unreadable, ServiceAddress::HostAndPort(address), 0,
            fmt::format("The answer of {} is JSON, but not a list", address));
    }
}

template <typename Record>
RecordList<Record> ReadAnswer(std::string answer, const std::string& address)
{
    const std::string cleaned = DataService::JsonCleanup(std::move(answer));
    auto records = JsonRecordReader::ReadInPlace<Record>(cleaned);
    if (records.empty()) {
        CheckReadable(cleaned, address);
    }
    return records;
}

template <typename Record, typename Keep> void KeepOnly(RecordList<Record>& records, Keep keep)
{
    std::erase_if(records, [&](const auto& record) { return !keep(*record); });
}

template <typename Record> bool MatchesQueryText(const Record& record)
{
    return record.Text1 == QueryState::QueryText;
}

/// Stop number ascending, then the record's date ascending; equal records keep their order.
template <typename Record> void OrderByStop(RecordList<Record>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        if (a->Number1 != b->Number1) {
            return a->Number1 < b->Number1;
        }
        return a->Date1 < b->Date1;
    });
}

/// Clears the query when the operation ends, whether it read an answer or failed: a failed
/// details fetch must not leave a stop number behind for the next search.
class QueryConsumer {
public:
    QueryConsumer() = default;
    QueryConsumer(const QueryConsumer&) = delete;
    QueryConsumer& operator=(const QueryConsumer&) = delete;
    ~QueryConsumer()
    {
        QueryState::QueryText.reset();
        QueryState::QueryNumber = 0;
    }
};

} // namespace

RecordList<SummaryRecord> DataService::ReadEmbeddedRecords()
{
    return JsonRecordReader::Read<SummaryRecord>(
        tk::EmbeddedResources::GetText(RGK_RESOURCE_MODULE(app), EmbeddedDocumentName));
}

RecordList<TimedEntryRecord> DataService::DownloadKeyedRecords()
{
    const std::string address = ServiceAddress::Endpoint(SlotsPath);
    auto records = ReadAnswer<TimedEntryRecord>(GetText(address), address);
    if (QueryState::FilterSwitchOn) {
        KeepOnly(records, [](const TimedEntryRecord& record) {
            return MatchesQueryText(record) && record.Number1 == QueryState::QueryNumber;
        });
    } else {
        KeepOnly(records, MatchesQueryText<TimedEntryRecord>);
        OrderByStop(records);
    }
    return records;
}

RecordList<StatusRecord> DataService::DownloadNamedRecords()
{
    const std::string address = ServiceAddress::Endpoint(ParcelsPath);
    auto records = ReadAnswer<StatusRecord>(GetText(address), address);
    KeepOnly(records, MatchesQueryText<StatusRecord>);
    return records;
}

RecordList<DetailRecord> DataService::DownloadNamedRecordsAlt()
{
    const std::string address = ServiceAddress::Endpoint(InstructionsPath);
    auto records = ReadAnswer<DetailRecord>(GetText(address), address);
    KeepOnly(records, MatchesQueryText<DetailRecord>);
    return records;
}

RecordList<StatusRecord> DataService::PostNameQuery()
{
    const std::string address = ServiceAddress::Endpoint(ParcelSearchPath);
    return ReadAnswer<StatusRecord>(PostText(address, ShortBody(QueryState::QueryText)), address);
}

RecordList<EntryRecord> DataService::PostKeyedQuery()
{
    const QueryConsumer consumer;
    const std::int32_t number = QueryState::QueryNumber;
    const std::string address = ServiceAddress::Endpoint(
        number < 1 ? ConsignmentsByManifestPath : ConsignmentsByStopPath);
    const std::string body
        = number < 1 ? ShortBody(QueryState::QueryText) : FullBody(QueryState::QueryText, number);
    auto records = ReadAnswer<EntryRecord>(PostText(address, body), address);
    if (number == 0) {
        OrderByStop(records);
    }
    return records;
}

RecordList<DetailRecord> DataService::PostFullQuery()
{
    const QueryConsumer consumer;
    const std::string address = ServiceAddress::Endpoint(StopInstructionsPath);
    return ReadAnswer<DetailRecord>(
        PostText(address, FullBody(QueryState::QueryText, QueryState::QueryNumber)), address);
}

RecordList<DatedEntryRecord> DataService::PostFullQueryAlt()
{
    const QueryConsumer consumer;
    const std::string address = ServiceAddress::Endpoint(StopNotesPath);
    return ReadAnswer<DatedEntryRecord>(
        PostText(address, FullBody(QueryState::QueryText, QueryState::QueryNumber)), address);
}

} // namespace demo
