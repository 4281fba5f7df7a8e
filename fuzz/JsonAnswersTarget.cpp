// JSON answers: every record kind reads the input as it stands and, as a fetch does, after the
// cleanup where it lies. The reader's rule is checked against a second JSON parser: records
// come only from a well-formed array, and from such an array one record per object element.
#include "fuzz/FuzzTargets.h"

#include "app/AppTexts.h"
#include "app/DataService.h"
#include "app/JsonRecordReader.h"

#include <optional>
#include <string>

#include <boost/json.hpp>

namespace fuzz {

namespace {

using namespace demo;

/// The number of object elements when the input is one well-formed JSON array.
std::optional<std::size_t> ObjectElements(std::string_view input)
{
    boost::json::parse_options options;
    options.max_depth = 1024;
    boost::system::error_code error;
    const boost::json::value document = boost::json::parse(input, error, {}, options);
    if (error || !document.is_array()) {
        return std::nullopt;
    }
    std::size_t objects = 0;
    for (const auto& element : document.as_array()) {
        objects += element.is_object() ? 1 : 0;
    }
    return objects;
}

void ShowDate(const tk::DateTime& date)
{
    Check(!date.ToString().empty(), "a date has a text form");
    Check(!date.Format(AppTexts::NoteDateFormat).empty(), "a date formats for the notes");
}

void ShowDates(const RecordList<DatedEntryRecord>& notes, const RecordList<StatusRecord>& parcels,
    const RecordList<EntryRecord>& entries, const RecordList<TimedEntryRecord>& slots)
{
    for (const auto& note : notes) {
        if (note->OptionalDate1) {
            ShowDate(*note->OptionalDate1);
        }
    }
    for (const auto& parcel : parcels) {
        for (const auto& date : { parcel->OptionalDate1, parcel->OptionalDate2 }) {
            if (date) {
                ShowDate(*date);
            }
        }
    }
    for (const auto& entry : entries) {
        ShowDate(entry->Date1);
    }
    for (const auto& slot : slots) {
        ShowDate(slot->Date1);
    }
}

template <typename Record>
std::size_t ReadAs(std::string_view input, std::optional<std::size_t> objects)
{
    const auto records = JsonRecordReader::Read<Record>(input);
    if (objects) {
        Check(
            records.size() == *objects, "a well-formed array gives one record per object element");
    } else {
        Check(records.empty(), "malformed JSON gives no records");
    }
    return records.size();
}

} // namespace

void RunJsonAnswers(std::string_view input)
{
    const auto objects = ObjectElements(input);
    const std::size_t counts[] = {
        ReadAs<DetailRecord>(input, objects),
        ReadAs<FlagRecord>(input, objects),
        ReadAs<EntryRecord>(input, objects),
        ReadAs<DatedEntryRecord>(input, objects),
        ReadAs<TimedEntryRecord>(input, objects),
        ReadAs<CountRecord>(input, objects),
        ReadAs<HolderRecord>(input, objects),
        ReadAs<SummaryRecord>(input, objects),
        ReadAs<StatusRecord>(input, objects),
    };
    for (const std::size_t count : counts) {
        Check(count == counts[0], "every record kind reads the same number of records");
    }

    // As a fetch reads it: cleaned, then read where it lies with the parser's spare bytes.
    std::string answer = DataService::JsonCleanup(std::string(input));
    answer.reserve(answer.size() + JsonRecordReader::Padding);
    JsonRecordReader::ReadInPlace<DetailRecord>(answer);
    JsonRecordReader::ReadInPlace<FlagRecord>(answer);
    JsonRecordReader::ReadInPlace<CountRecord>(answer);
    JsonRecordReader::ReadInPlace<HolderRecord>(answer);
    JsonRecordReader::ReadInPlace<SummaryRecord>(answer);
    ShowDates(JsonRecordReader::ReadInPlace<DatedEntryRecord>(answer),
        JsonRecordReader::ReadInPlace<StatusRecord>(answer),
        JsonRecordReader::ReadInPlace<EntryRecord>(answer),
        JsonRecordReader::ReadInPlace<TimedEntryRecord>(answer));
}

} // namespace fuzz
