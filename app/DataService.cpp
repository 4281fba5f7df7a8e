#include "app/DataService.h"

#include "app/ExchangeError.h"
#include "app/JsonRecordReader.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "app/TextReplacer.h"
#include "app/TransferModule.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/IPlatform.h"
#include "toolkit/WaitCancellation.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <boost/json.hpp>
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

/// Runs one exchange off the UI thread (tk::Platform::WaitFor) while the caller waits for it
/// with the window alive; a body means POST with the media type, none GET.
TransferResult Exchange(const std::string& address, std::optional<std::string_view> body)
{
    const ExchangeLimits limits = CurrentLimits();
    TransferRequest request;
    request.Address = address;
    request.Method = DataService::Method;
    request.MediaType = DataService::MediaType;
    request.Body = body;
    request.ConnectTimeoutMs = static_cast<long>(limits.ConnectTimeout.count());
    request.TotalTimeoutMs = static_cast<long>(limits.TotalTimeout.count());
    request.MaxAnswerBytes = limits.MaxAnswerBytes;
    request.Padding = JsonRecordReader::Padding;
    request.Cancel = &tk::WaitCancellation::Flag();
    TransferResult result;
    tk::Platform::WaitFor([&] { result = TransferModule::Perform(request); });
    return result;
}

bool Succeeded(const TransferResult& result)
{
    return result.Outcome == TransferOutcome::Completed && result.Status >= 200
        && result.Status < 300;
}

/// The failure a transfer that did not succeed stands for.
ExchangeError ErrorOf(const std::string& address, const TransferResult& result)
{
    const auto& limits = CurrentLimits();
    const std::string service = ServiceAddress::HostAndPort(address);
    switch (result.Outcome) {
    case TransferOutcome::TooLarge:
        return ExchangeError(ExchangeFailure::TooLarge, service,
            static_cast<std::int64_t>(limits.MaxAnswerBytes),
            fmt::format("{} sent more than {} bytes", address, limits.MaxAnswerBytes));
    case TransferOutcome::Completed:
        return ExchangeError(ExchangeFailure::ErrorStatus, service, result.Status,
            fmt::format("{} answered status {}{}{}", address, result.Status,
                result.Body.empty() ? "" : ": ", result.Body));
    case TransferOutcome::TimedOut:
        if (!result.Connected) {
            return ExchangeError(ExchangeFailure::ConnectTimedOut, service,
                limits.ConnectTimeout.count(), result.Detail);
        }
        return ExchangeError(
            ExchangeFailure::TimedOut, service, limits.TotalTimeout.count(), result.Detail);
    case TransferOutcome::Unreachable:
        return ExchangeError(ExchangeFailure::Unreachable, service, 0, result.Detail);
    case TransferOutcome::Unavailable:
        return ExchangeError(ExchangeFailure::TransferUnavailable, service, 0, result.Detail);
    case TransferOutcome::Cancelled:
        return ExchangeError(ExchangeFailure::Cancelled, service, 0, result.Detail);
    case TransferOutcome::Failed:
        break;
    }
    return ExchangeError(ExchangeFailure::Failed, service, 0, result.Detail);
}

/// The failure that ended the person's current action, while the UI thread's turn that runs
/// the action lasts: a step queued behind the turn holds it and drops it when it runs.
struct ActionFailureSlot {
    std::mutex Mutex;
    std::weak_ptr<const ExchangeError> Failure;
};

ActionFailureSlot& ActionFailureOfThisTurn()
{
    static ActionFailureSlot slot;
    return slot;
}

/// Keeps `error` as the failure of the action when the next exchange would meet it as well.
void Remember(const ExchangeError& error)
{
    if (!error.EndsTheAction() || !tk::Platform::HasCurrent()) {
        return;
    }
    auto& slot = ActionFailureOfThisTurn();
    std::shared_ptr<const ExchangeError> kept;
    {
        std::lock_guard lock(slot.Mutex);
        if (!slot.Failure.expired()) {
            return;
        }
        kept = std::make_shared<const ExchangeError>(error);
        slot.Failure = kept;
    }
    tk::Platform::Current().BeginInvokeOnMainThread(
        [kept = std::move(kept)]() mutable { kept.reset(); });
}

[[noreturn]] void Fail(const ExchangeError& error)
{
    Remember(error);
    throw error;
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

std::shared_ptr<const ExchangeError> DataService::ActionFailure()
{
    auto& slot = ActionFailureOfThisTurn();
    std::lock_guard lock(slot.Mutex);
    return slot.Failure.lock();
}

std::string DataService::GetText(const std::string& address)
{
    if (ActionFailure()) {
        return {};
    }
    TransferResult result = Exchange(address, std::nullopt);
    if (!Succeeded(result)) {
        Remember(ErrorOf(address, result));
        return {};
    }
    return std::move(result.Body);
}

std::string DataService::PostText(const std::string& address, std::string_view body)
{
    if (auto failed = ActionFailure()) {
        throw ExchangeError(*failed);
    }
    TransferResult result = Exchange(address, body);
    if (!Succeeded(result)) {
        Fail(ErrorOf(address, result));
    }
    return std::move(result.Body);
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
        Fail(ExchangeError(ExchangeFailure::Unreadable, ServiceAddress::HostAndPort(address), 0,
            fmt::format("The answer of {} is not JSON ({}); it starts: {}", address,
                error.message(), cleaned.substr(0, 80))));
    }
    if (!document.is_array()) {
        Fail(ExchangeError(ExchangeFailure::Unreadable, ServiceAddress::HostAndPort(address), 0,
            fmt::format("The answer of {} is JSON, but not a list", address)));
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
