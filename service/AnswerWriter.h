// Writes the service's answers. Data answers open with an anti-hijacking prefix and still
// name two members by the service's historic names ("Manifest", "StopNumber"); the app's
// cleanup turns them into its record members.
#pragma once

#include "service/Rows.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace demo::service {

/// A data answer is written record by record into a small buffer that is handed on whenever
/// it fills, so an answer is never held whole however many rows it has.
class AnswerWriter {
public:
    static constexpr std::string_view Prefix = ")]}',\n";
    static constexpr std::string_view RefusalText = "ACCESS DENIED";
    /// How much of an answer is gathered before it is handed on.
    static constexpr std::size_t PartBytes = std::size_t { 32 } * 1024;

    /// Takes each part of the answer in order; false when the part could not be delivered.
    using Output = std::function<bool(std::string_view part)>;

    /// Thrown when the output refused a part: the rest of the answer is not wanted.
    class OutputClosed : public std::runtime_error {
    public:
        OutputClosed();
    };

    /// Sign-in answer: the dispatcher's display name, or the refusal text, as {"d": ...}.
    static std::string SignIn(std::string_view nameOrRefusal);

    /// Starts a data answer (the prefix and the opening bracket).
    explicit AnswerWriter(Output output);

    /// A delivery slot: manifest, stop, window start, recipient.
    void Slot(const ParcelRow& parcel);
    /// A parcel state: manifest, recipient, tracking, address, out/delivered times, value, status.
    void Status(const ParcelRow& parcel);
    /// A consignment: manifest, stop, tracking number, booking time.
    void Consignment(const ParcelRow& parcel);
    void Instruction(const InstructionRow& instruction);
    void Note(const NoteRow& note);

    /// Closes the list and hands on what is left. Every method throws OutputClosed once the
    /// output refused a part.
    void Finish();

private:
    void Append(std::string_view record);
    void Flush();

    Output output_;
    std::string buffer_;
    bool empty_ = true;
};

} // namespace demo::service
