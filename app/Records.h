// The record kinds the dispatch service delivers, as plain structs. Each is described once
// with Boost.Describe; the JSON reader and property lookup work from that description.
// Members are named as the JSON members of the service's (cleaned) answers.
#pragma once

#include "toolkit/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

namespace demo {

/// The owned list every fetch returns. Each record is its own heap object, so views can tell
/// records apart by identity.
template <typename Record> using RecordList = std::vector<std::shared_ptr<const Record>>;

// Text fields are absent when the document does not supply them; `ItemN` fields hold the raw
// JSON text of a member the program passes along without reading it.

/// Delivery instructions of a stop (manifest, address, contact, phone, safe place, access
/// note, driver).
struct DetailRecord {
    std::optional<std::string> Text1;
    std::optional<std::string> Text2;
    std::optional<std::string> Text3;
    std::optional<std::string> Text4;
    std::optional<std::string> Text5;
    std::optional<std::string> Text6;
    std::optional<std::string> Text7;
};
BOOST_DESCRIBE_STRUCT(DetailRecord, (), (Text1, Text2, Text3, Text4, Text5, Text6, Text7))

struct FlagRecord {
    bool Flag1 = false;
};
BOOST_DESCRIBE_STRUCT(FlagRecord, (), (Flag1))

/// A consignment: manifest, stop, tracking number, booking time.
struct EntryRecord {
    std::optional<std::string> Text1;
    std::int32_t Number1 = 0;
    std::optional<std::string> Text2;
    tk::DateTime Date1;
};
BOOST_DESCRIBE_STRUCT(EntryRecord, (), (Text1, Number1, Text2, Date1))

/// A note on a stop: manifest, stop, note, when (undated notes are standing ones).
struct DatedEntryRecord {
    std::optional<std::string> Text1;
    std::int32_t Number1 = 0;
    std::optional<std::string> Text2;
    std::optional<tk::DateTime> OptionalDate1;
};
BOOST_DESCRIBE_STRUCT(DatedEntryRecord, (), (Text1, Number1, Text2, OptionalDate1))

/// A delivery slot: manifest, stop, window start, recipient.
struct TimedEntryRecord {
    std::optional<std::string> Text1;
    std::int32_t Number1 = 0;
    tk::DateTime Date1;
    std::optional<std::string> Text2;
};
BOOST_DESCRIBE_STRUCT(TimedEntryRecord, (), (Text1, Number1, Date1, Text2))

struct CountRecord {
    std::optional<std::string> Item1;
    std::int32_t Number1 = 0;
    std::int32_t Number2 = 0;
    std::optional<std::string> Item2;
    std::optional<std::string> Item3;
};
BOOST_DESCRIBE_STRUCT(CountRecord, (), (Item1, Number1, Number2, Item2, Item3))

struct HolderRecord {
    std::optional<std::string> Item1;
};
BOOST_DESCRIBE_STRUCT(HolderRecord, (), (Item1))

/// A depot's summary: depot, routes, parcels a day, on-time share, then passed-along details.
struct SummaryRecord {
    std::optional<std::string> Item1;
    std::int32_t Number1 = 0;
    std::int32_t Number2 = 0;
    double Real1 = 0.0;
    std::optional<std::string> Item2;
    std::optional<std::string> Item3;
    std::optional<std::string> Item4;
    std::optional<std::string> Item5;
    std::optional<std::string> Item6;
    std::optional<std::string> Item7;
    std::optional<std::string> Item8;
};
BOOST_DESCRIBE_STRUCT(SummaryRecord, (),
    (Item1, Number1, Number2, Real1, Item2, Item3, Item4, Item5, Item6, Item7, Item8))

/// A parcel's state: manifest, recipient, tracking number, address, out-for-delivery time,
/// declared value, delivery time, status.
struct StatusRecord {
    std::optional<std::string> Text1;
    std::optional<std::string> Text2;
    std::optional<std::string> Text3;
    std::optional<std::string> Text4;
    std::optional<tk::DateTime> OptionalDate1;
    std::optional<std::string> ValueText;
    std::optional<tk::DateTime> OptionalDate2;
    std::optional<std::string> StatusCode;
};
BOOST_DESCRIBE_STRUCT(StatusRecord, (),
    (Text1, Text2, Text3, Text4, OptionalDate1, ValueText, OptionalDate2, StatusCode))

} // namespace demo
