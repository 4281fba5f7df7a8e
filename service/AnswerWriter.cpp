/*
 * Serialises the service's rows into JSON records with Boost.JSON and streams them through the
 * Output callback. The constructor seeds the buffer with the prefix and the opening bracket. Each
 * record method builds one object, and Append joins it to the buffer with a comma and hands the
 * buffer on once it reaches PartBytes. Finish closes the list and hands on the rest, so it must be
 * the last call. A part the output refuses raises OutputClosed, and the buffer is then left as it
 * was.
 */
#include "service/AnswerWriter.h"

#include <boost/json.hpp>

namespace demo::service {

namespace {

constexpr std::string_view ManifestMember = "Manifest";
constexpr std::string_view StopMember = "StopNumber";

void SetOptional(
    boost::json::object& record, std::string_view name, const std::optional<std::string>& value)
{
    // An absent value leaves the member out entirely rather than writing null.
    if (value) {
        record[name] = *value;
    }
}

} // namespace

AnswerWriter::OutputClosed::OutputClosed()
    : std::runtime_error("The answer's receiver is gone.")
{
}

std::string AnswerWriter::SignIn(std::string_view nameOrRefusal)
{
    return boost::json::serialize(boost::json::object { { "d", nameOrRefusal } });
}

AnswerWriter::AnswerWriter(Output output)
    : output_(std::move(output))
{
    // Reserving 1 KiB beyond PartBytes leaves room for the record that carries the buffer past the
    // threshold just before a flush.
    buffer_.reserve(PartBytes + 1024);
    buffer_ += Prefix;
    buffer_ += '[';
}

void AnswerWriter::Slot(const ParcelRow& parcel)
{
    boost::json::object record;
    record[ManifestMember] = parcel.Manifest;
    record[StopMember] = parcel.StopNumber;
    record["Date1"] = parcel.WindowStart;
    record["Text2"] = parcel.Recipient;
    Append(boost::json::serialize(record));
}

void AnswerWriter::Status(const ParcelRow& parcel)
{
    boost::json::object record;
    record[ManifestMember] = parcel.Manifest;
    record["Text2"] = parcel.Recipient;
    record["Text3"] = parcel.Tracking;
    record["Text4"] = parcel.Address;
    SetOptional(record, "OptionalDate1", parcel.OutAt);
    record["ValueText"] = parcel.DeclaredValue;
    SetOptional(record, "OptionalDate2", parcel.DeliveredAt);
    record["StatusCode"] = parcel.Status;
    Append(boost::json::serialize(record));
}

void AnswerWriter::Consignment(const ParcelRow& parcel)
{
    boost::json::object record;
    record[ManifestMember] = parcel.Manifest;
    record[StopMember] = parcel.StopNumber;
    record["Text2"] = parcel.Tracking;
    record["Date1"] = parcel.BookedAt;
    Append(boost::json::serialize(record));
}

void AnswerWriter::Instruction(const InstructionRow& instruction)
{
    boost::json::object record;
    record[ManifestMember] = instruction.Manifest;
    record["Text2"] = instruction.Address;
    record["Text3"] = instruction.Contact;
    record["Text4"] = instruction.Phone;
    record["Text5"] = instruction.SafePlace;
    record["Text6"] = instruction.AccessNote;
    record["Text7"] = instruction.Driver;
    Append(boost::json::serialize(record));
}

void AnswerWriter::Note(const NoteRow& note)
{
    boost::json::object record;
    record[ManifestMember] = note.Manifest;
    record[StopMember] = note.StopNumber;
    record["Text2"] = note.Note;
    SetOptional(record, "OptionalDate1", note.NotedAt);
    Append(boost::json::serialize(record));
}

void AnswerWriter::Finish()
{
    buffer_ += ']';
    Flush();
}

void AnswerWriter::Append(std::string_view record)
{
    // empty_ records whether any record was written, so only the first one gets no leading comma:
    // two records give [a,b].
    if (!empty_) {
        buffer_ += ',';
    }
    empty_ = false;
    buffer_ += record;
    // A flush happens only after a whole record is appended, so every part ends on a record
    // boundary. For example, a buffer that grows to 32800 bytes is handed on and cleared.
    if (buffer_.size() >= PartBytes) {
        Flush();
    }
}

void AnswerWriter::Flush()
{
    // On refusal the buffer is kept, and the exception ends the caller's loop over its rows.
    if (!output_(buffer_)) {
        throw OutputClosed();
    }
    buffer_.clear();
}

} // namespace demo::service
