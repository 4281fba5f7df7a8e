// The app's data layer: the exchanges with the dispatch service, the request bodies built
// from QueryState, and the fetch operations that turn answers into record lists.
//
// Which operation serves which screen:
//   ResultsPage's status records        FetchStatusRecords     = PostNameQuery     StatusRecord
//   ResultsViewModel's first list       FetchDeliverySlots     = DownloadKeyedRecords
//   TimedEntryRecord ResultsViewModel's second list      FetchConsignments      = PostKeyedQuery
//   EntryRecord first details of a selected record  FetchStopInstructions  = PostFullQuery
//   DetailRecord second details of a selected record FetchStopNotes         = PostFullQueryAlt
//   DatedEntryRecord
// DownloadNamedRecords, DownloadNamedRecordsAlt and ReadEmbeddedRecords serve no screen yet.
#pragma once

#include "app/Records.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

/// Bounds of every exchange. Set them before exchanges start (the host does, at start-up).
struct ExchangeLimits {
    std::chrono::milliseconds ConnectTimeout { 3000 };
    std::chrono::milliseconds TotalTimeout { 10000 };
    /// An answer longer than this is a failure, not an allocation.
    std::size_t MaxAnswerBytes = 64 * 1024 * 1024;
};

class DataService {
public:
    // Endpoint paths below the service address.
    static constexpr std::string_view SlotsPath = "/api/slots"; // URL1
    static constexpr std::string_view ParcelsPath = "/api/parcels"; // URL2
    static constexpr std::string_view InstructionsPath = "/api/instructions"; // URL3
    static constexpr std::string_view ParcelSearchPath = "/api/parcels/search"; // URL4
    static constexpr std::string_view ConsignmentsByManifestPath
        = "/api/consignments/by-manifest"; // URL5
    static constexpr std::string_view ConsignmentsByStopPath = "/api/consignments/by-stop"; // URL6
    static constexpr std::string_view StopInstructionsPath = "/api/stops/instructions"; // URL7
    static constexpr std::string_view StopNotesPath = "/api/stops/notes"; // URL8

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

    /// Downloads `address` with GET. Every failure (unreachable, error status, time-out, an
    /// answer over the limit) yields the empty text.
    static std::string GetText(const std::string& address);
    /// Sends `body` exactly as given with the media type and method, and returns the whole
    /// answer. Throws ExchangeError when the service cannot be reached, answers with an error
    /// status, runs past the time-out or answers with more than the limit.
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

    // [SECTION] Operations (read QueryState; 5 to 7 clear it after reading the answer)

    static RecordList<SummaryRecord> ReadEmbeddedRecords();
    static RecordList<TimedEntryRecord> DownloadKeyedRecords();
    static RecordList<StatusRecord> DownloadNamedRecords();
    static RecordList<DetailRecord> DownloadNamedRecordsAlt();
    static RecordList<StatusRecord> PostNameQuery();
    static RecordList<EntryRecord> PostKeyedQuery();
    static RecordList<DetailRecord> PostFullQuery();
    static RecordList<DatedEntryRecord> PostFullQueryAlt();

    // [SECTION] Consumers

    static RecordList<StatusRecord> FetchStatusRecords() { return PostNameQuery(); }
    static RecordList<TimedEntryRecord> FetchDeliverySlots() { return DownloadKeyedRecords(); }
    static RecordList<EntryRecord> FetchConsignments() { return PostKeyedQuery(); }
    static RecordList<DetailRecord> FetchStopInstructions() { return PostFullQuery(); }
    static RecordList<DatedEntryRecord> FetchStopNotes() { return PostFullQueryAlt(); }
};

} // namespace demo
