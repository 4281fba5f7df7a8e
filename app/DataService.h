// The app's data layer: the exchanges with the dispatch service, the request bodies built
// from QueryState, and the fetch operations that turn answers into record lists.
//
// Which operation serves which screen, and the record kind it delivers:
//   ResultsPage, status labels:   FetchStatusRecords = PostNameQuery (StatusRecord)
//   ResultsViewModel, list one:   FetchDeliverySlots = DownloadKeyedRecords (TimedEntryRecord)
//   ResultsViewModel, list two:   FetchConsignments = PostKeyedQuery (EntryRecord)
//   selected record, details one: FetchStopInstructions = PostFullQuery (DetailRecord)
//   selected record, details two: FetchStopNotes = PostFullQueryAlt (DatedEntryRecord)
// DownloadNamedRecords, DownloadNamedRecordsAlt and ReadEmbeddedRecords serve no screen yet.
#pragma once

#include "app/Records.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

class ExchangeError;

/// Bounds of every exchange. Set them before exchanges start (the host does, at start-up, from
/// its command line: --max-answer-mb sets MaxAnswerBytes).
struct ExchangeLimits {
    std::chrono::milliseconds ConnectTimeout { 3000 };
    std::chrono::milliseconds TotalTimeout { 10000 };
    /// The answer-size setting: an answer longer than this is a failure, not an allocation.
    /// The default takes an answer of a million records (about 91 MB) with room to spare.
    std::size_t MaxAnswerBytes = DefaultMaxAnswerMegabytes * 1024 * 1024;

    static constexpr std::size_t DefaultMaxAnswerMegabytes = 256;
};

class DataService {
public:
    // Endpoint paths below the service address.
    static constexpr std::string_view SlotsPath = "/api/slots";
    static constexpr std::string_view ParcelsPath = "/api/parcels";
    static constexpr std::string_view InstructionsPath = "/api/instructions";
    static constexpr std::string_view ParcelSearchPath = "/api/parcels/search";
    static constexpr std::string_view ConsignmentsByManifestPath = "/api/consignments/by-manifest";
    static constexpr std::string_view ConsignmentsByStopPath = "/api/consignments/by-stop";
    static constexpr std::string_view StopInstructionsPath = "/api/stops/instructions";
    static constexpr std::string_view StopNotesPath = "/api/stops/notes";

    /// Content type of every body and accepted type of every answer.
    static constexpr std::string_view MediaType = "application/json; charset=utf-8";
    static constexpr std::string_view Method = "POST";

    static constexpr std::string_view BodyPrefix = "{\"query\":";
    static constexpr std::string_view BodyMiddle = ",\"stop\":";
    static constexpr std::string_view BodySuffix = "}";
    /// Dispatchers often type route numbers as "#104"; the service wants the bare number.
    static constexpr std::string_view StripText = "#";

    /// The name of the embedded document of depot summaries.
    static constexpr std::string_view EmbeddedDocumentName = "depot-summaries.json";

    // [SECTION] Exchange

    static const ExchangeLimits& Limits();
    static void SetLimits(const ExchangeLimits& limits);

    /// The failure that ended the person's current action (ExchangeError::EndsTheAction), until
    /// the UI thread's turn that runs the action ends; null when there is none. Meanwhile no
    /// exchange runs: a download reads as empty, a post throws this failure again.
    static std::shared_ptr<const ExchangeError> ActionFailure();

    // Both are synchronous for their caller; the transfer itself runs on a worker thread
    // while the UI thread waits with the window alive (tk::Platform::WaitFor).

    /// Downloads `address` with GET. Every failure (unreachable, error status, time-out, an
    /// answer over the limit) yields the empty text.
    static std::string GetText(const std::string& address);
    /// Sends `body` exactly as given with the media type and method, and returns the whole
    /// answer. Throws ExchangeError when the service cannot be reached, answers with an error
    /// status, runs past a time-out or answers with more than the limit.
    static std::string PostText(const std::string& address, std::string_view body);

    // [SECTION] Texts

    /// Maps the service's historic member names onto the record fields and removes the
    /// anti-hijacking prefix.
    static std::string JsonCleanup(std::string text);
    /// Trims white space at both ends.
    static std::string NormaliseQueryText(std::string_view text);
    /// Prefix, the query text (normalised, strip text removed, JSON-encoded), suffix.
    static std::string ShortBody(const std::optional<std::string>& queryText);
    /// As ShortBody, with the stop number between the middle and the suffix.
    static std::string FullBody(
        const std::optional<std::string>& queryText, std::int32_t queryNumber);

    // [SECTION] Operations: each reads the query from QueryState. PostKeyedQuery, PostFullQuery
    // and PostFullQueryAlt consume it: when they end, read or failed, QueryText is absent and
    // QueryNumber 0. A download that fails reads as an empty document; a failed post throws
    // ExchangeError. A successful answer that is not blank and not a JSON list throws
    // ExchangeError (Unreadable) rather than read as "nothing found".

    /// The embedded depot summaries, read as they are.
    static RecordList<SummaryRecord> ReadEmbeddedRecords();
    /// Every delivery slot, filtered here. FilterSwitchOn: the slots whose Text1 equals
    /// QueryText and whose Number1 equals QueryNumber, in the answer's order. Otherwise: the
    /// slots whose Text1 equals QueryText, ordered by stop and then window start (ascending;
    /// equal ones keep their order).
    static RecordList<TimedEntryRecord> DownloadKeyedRecords();
    /// Every parcel's state, keeping those whose Text1 equals QueryText, in the answer's order.
    static RecordList<StatusRecord> DownloadNamedRecords();
    /// Every stop's instructions, keeping those whose Text1 equals QueryText.
    static RecordList<DetailRecord> DownloadNamedRecordsAlt();
    /// The parcels the service finds for QueryText (short body).
    static RecordList<StatusRecord> PostNameQuery();
    /// Consignments: QueryNumber < 1 asks by manifest (short body), otherwise by stop (full
    /// body). With QueryNumber 0 the list is ordered as DownloadKeyedRecords orders it, by
    /// stop and then booking time; otherwise it keeps the answer's order. Consumes the query.
    static RecordList<EntryRecord> PostKeyedQuery();
    /// The instructions of the stop QueryText / QueryNumber (full body). Consumes the query.
    static RecordList<DetailRecord> PostFullQuery();
    /// The notes of the stop QueryText / QueryNumber (full body). Consumes the query.
    static RecordList<DatedEntryRecord> PostFullQueryAlt();

    // [SECTION] Consumers

    static RecordList<StatusRecord> FetchStatusRecords() { return PostNameQuery(); }
    static RecordList<TimedEntryRecord> FetchDeliverySlots() { return DownloadKeyedRecords(); }
    static RecordList<EntryRecord> FetchConsignments() { return PostKeyedQuery(); }
    static RecordList<DetailRecord> FetchStopInstructions() { return PostFullQuery(); }
    static RecordList<DatedEntryRecord> FetchStopNotes() { return PostFullQueryAlt(); }
};

} // namespace demo
