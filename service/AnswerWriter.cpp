#include "service/AnswerWriter.h"

#include <boost/json.hpp>

namespace demo::service {

namespace {

constexpr std::string_view ManifestMember = "Manifest";
constexpr std::string_view StopMember = "StopNumber";

template <typename Row, typename Fill>
std::string DataAnswer(const std::vector<Row>& rows, Fill fill)
{
    boost::json::array list;
    list.reserve(rows.size());
    for (const auto& row : rows) {
        boost::json::object record;
        fill(record, row);
        list.emplace_back(std::move(record));
    }
    std::string answer(AnswerWriter::Prefix);
    answer += boost::json::serialize(list);
    return answer;
}

void SetOptional(
    boost::json::object& record, std::string_view name, const std::optional<std::string>& value)
{
    if (value) {
        record[name] = *value;
    }
}

} // namespace

std::string AnswerWriter::SignIn(std::string_view nameOrRefusal)
{
    return boost::json::serialize(boost::json::object { { "d", nameOrRefusal } });
}

std::string AnswerWriter::Slots(const std::vector<ParcelRow>& parcels)
{
    return DataAnswer(parcels, [](boost::json::object& record, const ParcelRow& parcel) {
        record[ManifestMember] = parcel.Manifest;
        record[StopMember] = parcel.StopNumber;
        record["Date1"] = parcel.WindowStart;
        record["Text2"] = parcel.Recipient;
    });
}

std::string AnswerWriter::Statuses(const std::vector<ParcelRow>& parcels)
{
    return DataAnswer(parcels, [](boost::json::object& record, const ParcelRow& parcel) {
        record[ManifestMember] = parcel.Manifest;
        record["Text2"] = parcel.Recipient;
        record["Text3"] = parcel.Tracking;
        record["Text4"] = parcel.Address;
        SetOptional(record, "OptionalDate1", parcel.OutAt);
        record["ValueText"] = parcel.DeclaredValue;
        SetOptional(record, "OptionalDate2", parcel.DeliveredAt);
        record["StatusCode"] = parcel.Status;
    });
}

std::string AnswerWriter::Consignments(const std::vector<ParcelRow>& parcels)
{
    return DataAnswer(parcels, [](boost::json::object& record, const ParcelRow& parcel) {
        record[ManifestMember] = parcel.Manifest;
        record[StopMember] = parcel.StopNumber;
        record["Text2"] = parcel.Tracking;
        record["Date1"] = parcel.BookedAt;
    });
}

std::string AnswerWriter::Instructions(const std::vector<InstructionRow>& instructions)
{
    return DataAnswer(instructions, [](boost::json::object& record, const InstructionRow& row) {
        record[ManifestMember] = row.Manifest;
        record["Text2"] = row.Address;
        record["Text3"] = row.Contact;
        record["Text4"] = row.Phone;
        record["Text5"] = row.SafePlace;
        record["Text6"] = row.AccessNote;
        record["Text7"] = row.Driver;
    });
}

std::string AnswerWriter::Notes(const std::vector<NoteRow>& notes)
{
    return DataAnswer(notes, [](boost::json::object& record, const NoteRow& note) {
        record[ManifestMember] = note.Manifest;
        record[StopMember] = note.StopNumber;
        record["Text2"] = note.Note;
        SetOptional(record, "OptionalDate1", note.NotedAt);
    });
}

} // namespace demo::service
