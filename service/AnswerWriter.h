// Writes the service's answers. Data answers open with an anti-hijacking prefix and still
// name two members by the service's historic names ("Manifest", "StopNumber"); the app's
// cleanup turns them into its record members.
#pragma once

#include "service/Rows.h"

#include <string>
#include <string_view>
#include <vector>

namespace demo::service {

class AnswerWriter {
public:
    static constexpr std::string_view Prefix = ")]}',\n";
    static constexpr std::string_view RefusalText = "ACCESS DENIED";

    /// Sign-in answer: the dispatcher's display name, or the refusal text, as {"d": ...}.
    static std::string SignIn(std::string_view nameOrRefusal);
    /// Delivery slots, one per parcel: manifest, stop, window start, recipient.
    static std::string Slots(const std::vector<ParcelRow>& parcels);
    /// Parcel states: manifest, recipient, tracking, address, out/delivered times, value, status.
    static std::string Statuses(const std::vector<ParcelRow>& parcels);
    /// Consignments: manifest, stop, tracking number, booking time.
    static std::string Consignments(const std::vector<ParcelRow>& parcels);
    static std::string Instructions(const std::vector<InstructionRow>& instructions);
    static std::string Notes(const std::vector<NoteRow>& notes);
};

} // namespace demo::service
