// The rows of the dispatch desk's store: what the seed generator writes and the
// service's queries read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace demo::service {

/// A dispatcher who may sign in. The access code itself is never kept: only its salted hash.
struct DispatcherRow {
    std::string DisplayName;
    std::string Salt;
    std::int32_t Iterations = 0;
    std::string CodeHash;
};

/// One stop of a manifest. A route manifest ("MAN104") has stops 1..n; a depot counter
/// manifest ("MAN") has the single stop 0.
struct StopRow {
    std::string Manifest;
    std::int32_t StopNumber = 0;
    std::string Address;
    std::string WindowStart;
};

/// One parcel on a stop. Times are ISO 8601 texts in UTC; the optional ones are empty
/// until the parcel reached that state.
struct ParcelRow {
    std::string Tracking;
    std::string Manifest;
    std::int32_t StopNumber = 0;
    std::string Recipient;
    std::string Address;
    std::string Status;
    std::string DeclaredValue;
    std::string BookedAt;
    std::string WindowStart;
    std::optional<std::string> OutAt;
    std::optional<std::string> DeliveredAt;
};

/// The delivery instructions kept for a stop.
struct InstructionRow {
    std::string Manifest;
    std::int32_t StopNumber = 0;
    std::string Address;
    std::string Contact;
    std::string Phone;
    std::string SafePlace;
    std::string AccessNote;
    std::string Driver;
};

/// A note a driver or the desk left on a stop, dated when it records an event.
struct NoteRow {
    std::string Manifest;
    std::int32_t StopNumber = 0;
    std::string Note;
    std::optional<std::string> NotedAt;
};

} // namespace demo::service
