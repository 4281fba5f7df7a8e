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

MemberResult Validate(od::value& value);

std::string_view TrimTrailingSpace(std::string_view text)
{
    while (!text.empty()
        && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'
            || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

/// Whether `token` (a scalar's text up to the next token) is one JSON number. The parser's
/// number readers fail alike on a malformed number and on a well-formed one out of their
/// range, and the two must be told apart: the first breaks the document, the second is skipped.
bool IsNumber(std::string_view token)
{
    token = TrimTrailingSpace(token);
    std::size_t pos = 0;
    auto digits = [&] {
        const std::size_t start = pos;
        while (pos < token.size() && token[pos] >= '0' && token[pos] <= '9') {
            ++pos;
        }
        return pos - start;
    };
    if (pos < token.size() && token[pos] == '-') {
        ++pos;
    }
    const bool leadingZero = pos < token.size() && token[pos] == '0';
    const std::size_t whole = digits();
    if (whole == 0 || (leadingZero && whole > 1)) {
        return false;
    }
    if (pos < token.size() && token[pos] == '.') {
        ++pos;
        if (digits() == 0) {
            return false;
        }
    }
    if (pos < token.size() && (token[pos] == 'e' || token[pos] == 'E')) {
        ++pos;
        if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
            ++pos;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return pos == token.size();
}

/// A member that was not read (unknown, a repeated name, or of the wrong type) must still be
/// well-formed JSON: the parser skips such values without looking inside them.
MemberResult ValidateFields(od::object& object)
{
    for (auto member : object) {
        od::field field;
        std::string_view key;
        if (std::move(member).get(field) || field.unescaped_key().get(key)
            || Validate(field.value()) == MemberResult::Broken) {
            return MemberResult::Broken;
        }
    }
    return MemberResult::Read;
}

MemberResult Validate(od::value& value)
{
    od::json_type type {};
    if (value.type().get(type)) {
        return MemberResult::Broken;
    }
    switch (type) {
    case od::json_type::object: {
        od::object object;
        return value.get_object().get(object) ? MemberResult::Broken : ValidateFields(object);
    }
    case od::json_type::array: {
        od::array array;
        if (value.get_array().get(array)) {
            return MemberResult::Broken;
        }
        for (auto element : array) {
            od::value item;
            if (element.get(item) || Validate(item) == MemberResult::Broken) {
                return MemberResult::Broken;
            }
        }
        return MemberResult::Read;
    }
    case od::json_type::string: {
        std::string_view text;
        return value.get_string().get(text) ? MemberResult::Broken : MemberResult::Read;
    }
    case od::json_type::number:
        return IsNumber(value.raw_json_token()) ? MemberResult::Read : MemberResult::Broken;
    case od::json_type::boolean:
    case od::json_type::null: {
        const auto token = TrimTrailingSpace(value.raw_json_token());
        return token == "true" || token == "false" || token == "null" ? MemberResult::Read
                                                                      : MemberResult::Broken;
    }
    }
    return MemberResult::Broken;
}

/// After a member was skipped, it is checked as any unread member is.
MemberResult ValidateSkipped(od::value& value, MemberResult result)
{
    return result == MemberResult::Skipped ? Validate(value) : result;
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

/// The member's text as written. A scalar is one token; an object or array runs from its first
/// token to where the parser stands once the whole value has been checked (the next comma or
/// brace). The parser's text runs on to the next token, so trailing white space is dropped.
MemberResult ReadRawJson(
    od::document& document, od::value& value, std::optional<std::string>& field)
{
    const std::string_view first = value.raw_json_token();
    od::json_type type {};
    if (value.type().get(type) || Validate(value) == MemberResult::Broken) {
        return MemberResult::Broken;
    }
    if (type == od::json_type::null) {
        return MemberResult::Read;
    }
    std::string_view raw = first;
    if (type == od::json_type::object || type == od::json_type::array) {
        const char* end = nullptr;
        if (document.current_location().get(end)) {
            return MemberResult::Broken;
        }
        raw = std::string_view(first.data(), static_cast<std::size_t>(end - first.data()));
    }
    field.emplace(TrimTrailingSpace(raw));
    return MemberResult::Read;
}

template <typename Descriptor> constexpr bool HoldsRawJson()
{
    return std::string_view(Descriptor::name).starts_with("Item");
}

/// Reads `value` into the field described by `Descriptor`.
template <typename Record, typename Descriptor>
MemberResult ReadField(od::document& document, Record& record, od::value& value)
{
    auto& field = record.*Descriptor::pointer;
    using Field = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
        return HoldsRawJson<Descriptor>() ? ReadRawJson(document, value, field)
                                          : ValidateSkipped(value, ReadText(value, field));
    } else {
        return ValidateSkipped(value, ReadValue(value, field));
    }
}

/// Reads the record's fields from the object in document order, matching each member's name
/// to a described field. Every member is looked at, so a malformed one anywhere breaks the
/// document, and the parser never has to go back.
template <typename Record>
MemberResult ReadObject(od::document& document, od::object& object, Record& record)
{
    using Members = boost::describe::describe_members<Record, boost::describe::mod_public>;
    static_assert(boost::mp11::mp_size<Members>::value <= 32);
    std::uint32_t seen = 0;
    for (auto member : object) {
        od::field field;
        if (std::move(member).get(field)) {
            return MemberResult::Broken;
        }
        const od::raw_json_string key = field.key();
        od::value& value = field.value();
        MemberResult result = MemberResult::Read;
        bool matched = false;
        std::uint32_t bit = 1;
        boost::mp11::mp_for_each<Members>([&](auto descriptor) {
            using Descriptor = decltype(descriptor);
            if (!matched && key.unsafe_is_equal(Descriptor::name)) {
                matched = true;
                // Of two members with the same name the first counts.
                result = (seen & bit) != 0 ? Validate(value)
                                           : ReadField<Record, Descriptor>(document, record, value);
                seen |= bit;
            }
            bit <<= 1U;
        });
        if (!matched) {
            std::string_view name;
            result = field.unescaped_key().get(name) ? MemberResult::Broken : Validate(value);
        }
        if (result == MemberResult::Broken) {
            return result;
        }
    }
    return MemberResult::Read;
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
        od::value value;
        od::json_type type {};
        if (element.get(value) || value.type().get(type)) {
            return {};
        }
        if (type != od::json_type::object) {
            if (Validate(value) == MemberResult::Broken) {
                return {};
            }
            continue;
        }
        od::object object;
        Record record;
        if (value.get_object().get(object)
            || ReadObject(document, object, record) == MemberResult::Broken) {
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
