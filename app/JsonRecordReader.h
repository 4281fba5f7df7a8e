// Reads a JSON array of objects into records of one described kind, generically: members are
// matched to the record's fields by name through its Boost.Describe description.
#pragma once

#include "app/Records.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

/// Rules, the same for every record kind:
/// - the document must be one JSON array; anything else (empty text, malformed JSON, text that
///   is not valid UTF-8, trailing content) yields an empty list;
/// - array elements that are not objects are skipped;
/// - a missing member leaves its field at its default, unknown members are ignored; member
///   names are matched as written (an escape sequence in a name is not decoded), and of two
///   members with the same name the first counts;
/// - a member of the wrong type (text for a number, 1.5 or 2^40 for a 32-bit number, a text
///   that is no date for a date) is skipped: the field keeps its default and the record stays;
/// - null leaves an optional field absent;
/// - `ItemN` fields take the member's raw JSON text, whatever its type.
class JsonRecordReader {
public:
    /// Spare bytes the parser may read past the end of the text.
    static constexpr std::size_t Padding = 64;

    /// Reads from a padded copy of `json`.
    template <typename Record> static RecordList<Record> Read(std::string_view json);
    /// Reads `json` where it lies when its spare capacity covers `Padding` (no copy), else as
    /// Read().
    template <typename Record> static RecordList<Record> ReadInPlace(const std::string& json);
};

#define RGK_DECLARE_RECORD_READER(Kind)                                                            \
    extern template RecordList<Kind> JsonRecordReader::ReadInPlace<Kind>(const std::string&);      \
    extern template RecordList<Kind> JsonRecordReader::Read<Kind>(std::string_view);

RGK_DECLARE_RECORD_READER(DetailRecord)
RGK_DECLARE_RECORD_READER(FlagRecord)
RGK_DECLARE_RECORD_READER(EntryRecord)
RGK_DECLARE_RECORD_READER(DatedEntryRecord)
RGK_DECLARE_RECORD_READER(TimedEntryRecord)
RGK_DECLARE_RECORD_READER(CountRecord)
RGK_DECLARE_RECORD_READER(HolderRecord)
RGK_DECLARE_RECORD_READER(SummaryRecord)
RGK_DECLARE_RECORD_READER(StatusRecord)

#undef RGK_DECLARE_RECORD_READER

} // namespace demo
