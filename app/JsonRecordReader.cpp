#include "app/JsonRecordReader.h"

#include <limits>
#include <type_traits>

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <simdjson.h>

namespace demo {

namespace {

namespace od = simdjson::ondemand;

static_assert(JsonRecordReader::Padding == simdjson::SIMDJSON_PADDING);

/// How reading one member ended: read, skipped (wrong type: the field keeps its default),
/// or the document cannot be read further.
enum class MemberResult { Read, Skipped, Broken };

/// Type mismatches leave the parser where it was, so the member can simply be skipped.
MemberResult Outcome(simdjson::error_code error)
{
    switch (error) {
    case simdjson::SUCCESS:
        return MemberResult::Read;
    case simdjson::INCORRECT_TYPE:
    case simdjson::NUMBER_OUT_OF_RANGE:
    case simdjson::NUMBER_ERROR:
        return MemberResult::Skipped;
    default:
        return MemberResult::Broken;
    }
}

/// After a type mismatch on an optional field: null makes the field absent, anything else
/// is skipped.
template <typename Field>
MemberResult NullOrSkip(od::value& value, simdjson::error_code error, std::optional<Field>& field)
{
    if (error != simdjson::INCORRECT_TYPE) {
        return Outcome(error);
    }
    bool isNull = false;
    if (auto nullError = value.is_null().get(isNull)) {
        return Outcome(nullError);
    }
    if (!isNull) {
        return MemberResult::Skipped;
    }
    field.reset();
    return MemberResult::Read;
}

MemberResult ReadValue(od::value& value, std::int32_t& field)
{
    std::int64_t number = 0;
    if (auto error = value.get_int64().get(number)) {
        return Outcome(error);
    }
    if (number < std::numeric_limits<std::int32_t>::min()
        || number > std::numeric_limits<std::int32_t>::max()) {
        return MemberResult::Skipped;
    }
    field = static_cast<std::int32_t>(number);
    return MemberResult::Read;
}

MemberResult ReadValue(od::value& value, double& field)
{
    return Outcome(value.get_double().get(field));
}

MemberResult ReadValue(od::value& value, bool& field)
{
    return Outcome(value.get_bool().get(field));
}

MemberResult ReadValue(od::value& value, tk::DateTime& field)
{
    std::string_view text;
    if (auto error = value.get_string().get(text)) {
        return Outcome(error);
    }
    auto parsed = tk::DateTime::Parse(text);
    if (!parsed) {
        return MemberResult::Skipped;
    }
    field = *parsed;
    return MemberResult::Read;
}

MemberResult ReadValue(od::value& value, std::optional<tk::DateTime>& field)
{
    std::string_view text;
    if (auto error = value.get_string().get(text)) {
        return NullOrSkip(value, error, field);
    }
    auto parsed = tk::DateTime::Parse(text);
    if (!parsed) {
        return MemberResult::Skipped;
    }
    field = *parsed;
    return MemberResult::Read;
}

// Text is tried first: a null only costs a second look when the value is not text.
MemberResult ReadText(od::value& value, std::optional<std::string>& field)
{
    std::string_view text;
    if (auto error = value.get_string().get(text)) {
        return NullOrSkip(value, error, field);
    }
    field.emplace(text);
    return MemberResult::Read;
}

std::string_view TrimTrailingSpace(std::string_view text)
{
    while (!text.empty()
        && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'
            || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

MemberResult ReadRawJson(od::value& value, std::optional<std::string>& field)
{
    od::json_type type {};
    if (auto error = value.type().get(type)) {
        return Outcome(error);
    }
    std::string_view raw;
    simdjson::error_code error {};
    switch (type) {
    case od::json_type::null: {
        bool isNull = false;
        error = value.is_null().get(isNull);
        return error ? Outcome(error) : MemberResult::Read;
    }
    case od::json_type::object: {
        od::object object;
        error = value.get_object().get(object);
        if (!error) {
            error = object.raw_json().get(raw);
        }
        break;
    }
    case od::json_type::array: {
        od::array array;
        error = value.get_array().get(array);
        if (!error) {
            error = array.raw_json().get(raw);
        }
        break;
    }
    default:
        raw = value.raw_json_token();
        break;
    }
    if (error) {
        return Outcome(error);
    }
    // The parser's raw text runs on to the next token; the member's text ends before.
    field.emplace(TrimTrailingSpace(raw));
    return MemberResult::Read;
}

template <typename Descriptor> constexpr bool HoldsRawJson()
{
    return std::string_view(Descriptor::name).starts_with("Item");
}

/// Reads `value` into the field described by `Descriptor`.
template <typename Record, typename Descriptor>
MemberResult ReadField(Record& record, od::value& value)
{
    auto& field = record.*Descriptor::pointer;
    using Field = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
        return HoldsRawJson<Descriptor>() ? ReadRawJson(value, field) : ReadText(value, field);
    } else {
        return ReadValue(value, field);
    }
}

/// Reads the record's fields from the object, looking each described member up by name.
/// Each lookup goes on from where the previous one stopped, so members in declaration order
/// (as the service writes them) are read in one sweep; any other order still works.
template <typename Record> MemberResult ReadObject(od::object& object, Record& record)
{
    MemberResult result = MemberResult::Read;
    boost::mp11::mp_for_each<
        boost::describe::describe_members<Record, boost::describe::mod_public>>(
        [&](auto descriptor) {
            using Descriptor = decltype(descriptor);
            if (result == MemberResult::Broken) {
                return;
            }
            od::value value;
            const auto error = object.find_field_unordered(Descriptor::name).get(value);
            if (error == simdjson::NO_SUCH_FIELD) {
                return;
            }
            result = error ? MemberResult::Broken : ReadField<Record, Descriptor>(record, value);
        });
    return result;
}

template <typename Record> RecordList<Record> ReadPadded(simdjson::padded_string_view json)
{
    od::parser parser;
    od::document document;
    od::array array;
    if (parser.iterate(json).get(document) || document.get_array().get(array)) {
        return {};
    }
    RecordList<Record> records;
    for (auto element : array) {
        od::object object;
        if (auto error = element.get_object().get(object)) {
            if (error == simdjson::INCORRECT_TYPE) {
                continue;
            }
            return {};
        }
        Record record;
        if (ReadObject(object, record) == MemberResult::Broken) {
            return {};
        }
        records.push_back(std::make_shared<const Record>(std::move(record)));
    }
    // Past the array the document must be over: anything after it makes it unreadable.
    const char* rest = nullptr;
    if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS) {
        return {};
    }
    return records;
}

} // namespace

template <typename Record> RecordList<Record> JsonRecordReader::ReadInPlace(const std::string& json)
{
    if (json.capacity() - json.size() >= Padding) {
        return ReadPadded<Record>(
            simdjson::padded_string_view(json.data(), json.size(), json.capacity()));
    }
    return Read<Record>(std::string_view(json));
}

template <typename Record> RecordList<Record> JsonRecordReader::Read(std::string_view json)
{
    const simdjson::padded_string copy(json);
    return ReadPadded<Record>(copy);
}

#define RGK_DEFINE_RECORD_READER(Kind)                                                             \
    template RecordList<Kind> JsonRecordReader::ReadInPlace<Kind>(const std::string&);             \
    template RecordList<Kind> JsonRecordReader::Read<Kind>(std::string_view);

RGK_DEFINE_RECORD_READER(DetailRecord)
RGK_DEFINE_RECORD_READER(FlagRecord)
RGK_DEFINE_RECORD_READER(EntryRecord)
RGK_DEFINE_RECORD_READER(DatedEntryRecord)
RGK_DEFINE_RECORD_READER(TimedEntryRecord)
RGK_DEFINE_RECORD_READER(CountRecord)
RGK_DEFINE_RECORD_READER(HolderRecord)
RGK_DEFINE_RECORD_READER(SummaryRecord)
RGK_DEFINE_RECORD_READER(StatusRecord)

} // namespace demo
