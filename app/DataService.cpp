#include "app/DataService.h"

#include "app/ExchangeError.h"
#include "app/JsonRecordReader.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "app/TextReplacer.h"
#include "toolkit/EmbeddedResources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <strings.h>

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

constexpr std::size_t ErrorSnippetBytes = 200;

ExchangeLimits& CurrentLimits()
{
    static ExchangeLimits limits;
    return limits;
}

/// One easy handle per thread: it keeps its connections open between exchanges.
CURL* ThreadHandle()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        return nullptr;
    }
    thread_local std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(
        curl_easy_init(), &curl_easy_cleanup);
    if (handle) {
        curl_easy_reset(handle.get());
    }
    return handle.get();
}

struct Transfer {
    std::size_t Limit = 0;
    bool TooBig = false;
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
    constexpr std::string_view Name = "content-length:";
    if (line.size() > Name.size() && strncasecmp(line.data(), Name.data(), Name.size()) == 0) {
        const std::size_t announced
            = std::strtoull(std::string(line.substr(Name.size())).c_str(), nullptr, 10);
        if (announced <= transfer.Limit) {
            Reserve(transfer.Body, announced + JsonRecordReader::Padding);
        }
    }
    return size * count;
}

/// Runs one exchange; a body means POST with the media type, none means GET.
Transfer Exchange(const std::string& address, const std::string_view* body)
{
    const ExchangeLimits& limits = CurrentLimits();
    Transfer transfer;
    transfer.Limit = limits.MaxAnswerBytes;
    CURL* curl = ThreadHandle();
    if (curl == nullptr) {
        transfer.Code = CURLE_FAILED_INIT;
        return transfer;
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
    if (body != nullptr) {
        const std::string contentType = fmt::format("Content-Type: {}", DataService::MediaType);
        const std::string accept = fmt::format("Accept: {}", DataService::MediaType);
        for (const char* header : { contentType.c_str(), accept.c_str(), "Expect:" }) {
            curl_slist* extended = curl_slist_append(headers.get(), header);
            if (extended == nullptr) {
                transfer.Code = CURLE_OUT_OF_MEMORY;
                return transfer;
            }
            headers.release();
            headers.reset(extended);
        }
        const std::string method(DataService::Method);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        transfer.Code = curl_easy_perform(curl);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        transfer.Code = curl_easy_perform(curl);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.Status);
    // The handle outlives this exchange; it must not point at this frame's buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    return transfer;
}

bool Succeeded(const Transfer& transfer)
{
    return transfer.Code == CURLE_OK && transfer.Status >= 200 && transfer.Status < 300;
}

/// The start of an error answer, cut at a character boundary, for the message.
std::string Snippet(const std::string& body)
{
    std::size_t length = std::min(body.size(), ErrorSnippetBytes);
    while (length < body.size() && length > 0
        && (static_cast<unsigned char>(body[length]) & 0xC0U) == 0x80U) {
        --length;
    }
    std::string snippet = body.substr(0, length);
    std::replace_if(
        snippet.begin(), snippet.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return length < body.size() ? snippet + "..." : snippet;
}

[[noreturn]] void Throw(const std::string& address, const Transfer& transfer)
{
    const auto& limits = CurrentLimits();
    if (transfer.TooBig || transfer.Code == CURLE_FILESIZE_EXCEEDED) {
        throw ExchangeError(fmt::format("The answer from {} is larger than the limit of {} bytes.",
            address, limits.MaxAnswerBytes));
    }
    switch (transfer.Code) {
    case CURLE_OK:
        throw ExchangeError(fmt::format("The dispatch service answered {} with status {}{}{}.",
            address, transfer.Status, transfer.Body.empty() ? "" : ": ", Snippet(transfer.Body)));
    case CURLE_OPERATION_TIMEDOUT:
        throw ExchangeError(fmt::format("The dispatch service at {} did not answer within {} ms.",
            address, limits.TotalTimeout.count()));
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw ExchangeError(
            fmt::format("The dispatch service at {} could not be reached ({}).", address,
                transfer.Detail[0] != '\0' ? transfer.Detail : curl_easy_strerror(transfer.Code)));
    default:
        throw ExchangeError(fmt::format("The exchange with {} failed ({}).", address,
            transfer.Detail[0] != '\0' ? transfer.Detail : curl_easy_strerror(transfer.Code)));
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

template <typename Record> RecordList<Record> ReadAnswer(std::string answer)
{
    return JsonRecordReader::ReadInPlace<Record>(DataService::JsonCleanup(std::move(answer)));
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

void ClearQuery()
{
    QueryState::QueryText.reset();
    QueryState::QueryNumber = 0;
}

} // namespace

RecordList<SummaryRecord> DataService::ReadEmbeddedRecords()
{
    return JsonRecordReader::Read<SummaryRecord>(
        tk::EmbeddedResources::GetText(RGK_RESOURCE_MODULE(app), EmbeddedDocumentName));
}

RecordList<TimedEntryRecord> DataService::DownloadKeyedRecords()
{
    auto records = ReadAnswer<TimedEntryRecord>(GetText(ServiceAddress::Endpoint(SlotsPath)));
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
    auto records = ReadAnswer<StatusRecord>(GetText(ServiceAddress::Endpoint(ParcelsPath)));
    KeepOnly(records, MatchesQueryText<StatusRecord>);
    return records;
}

RecordList<DetailRecord> DataService::DownloadNamedRecordsAlt()
{
    auto records = ReadAnswer<DetailRecord>(GetText(ServiceAddress::Endpoint(InstructionsPath)));
    KeepOnly(records, MatchesQueryText<DetailRecord>);
    return records;
}

RecordList<StatusRecord> DataService::PostNameQuery()
{
    return ReadAnswer<StatusRecord>(
        PostText(ServiceAddress::Endpoint(ParcelSearchPath), ShortBody(QueryState::QueryText)));
}

RecordList<EntryRecord> DataService::PostKeyedQuery()
{
    const std::int32_t number = QueryState::QueryNumber;
    std::string answer = number < 1 ? PostText(ServiceAddress::Endpoint(ConsignmentsByManifestPath),
                             ShortBody(QueryState::QueryText))
                                    : PostText(ServiceAddress::Endpoint(ConsignmentsByStopPath),
                                        FullBody(QueryState::QueryText, number));
    auto records = ReadAnswer<EntryRecord>(std::move(answer));
    if (number == 0) {
        OrderByStop(records);
    }
    ClearQuery();
    return records;
}

RecordList<DetailRecord> DataService::PostFullQuery()
{
    auto records = ReadAnswer<DetailRecord>(PostText(ServiceAddress::Endpoint(StopInstructionsPath),
        FullBody(QueryState::QueryText, QueryState::QueryNumber)));
    ClearQuery();
    return records;
}

RecordList<DatedEntryRecord> DataService::PostFullQueryAlt()
{
    auto records = ReadAnswer<DatedEntryRecord>(PostText(ServiceAddress::Endpoint(StopNotesPath),
        FullBody(QueryState::QueryText, QueryState::QueryNumber)));
    ClearQuery();
    return records;
}

} // namespace demo
