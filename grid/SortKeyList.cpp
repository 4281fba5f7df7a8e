/*
 * Parses text such as "-2,1" into SortKeys and writes them back as text. DescribeType registers
 * equality and text conversion with the toolkit type, so lists can be compared and set from text.
 */
#include "grid/SortKeyList.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "toolkit/Errors.h"

namespace grid {

namespace {

bool IsBlank(char c)
{
    // Only space, tab, newline and carriage return count as blank.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void Refuse(std::string_view text, std::string_view why)
{
    std::string message = "'";
    message.append(text);
    message.append("' is not a list of sort keys such as \"-2,1\" (column 2 descending, then "
                   "column 1): ");
    message.append(why);
    message.append(".");
    throw tk::ArgumentError(message);
}

std::string Quoted(std::string_view item)
{
    std::string quoted = "'";
    quoted.append(item);
    quoted.append("'");
    return quoted;
}

} // namespace

SortKeyList::SortKeyList(std::vector<SortKey> keys)
    : keys_(std::move(keys))
{
}

SortKeyList::SortKeyList(std::initializer_list<SortKey> keys)
    : keys_(keys)
{
}

std::shared_ptr<SortKeyList> SortKeyList::Parse(std::string_view text)
{
    std::vector<SortKey> keys;
    // Empty or blank text gives an empty list rather than an error.
    if (Trimmed(text).empty()) {
        return std::make_shared<SortKeyList>();
    }
    std::string_view rest = text;
    while (true) {
        auto comma = rest.find(',');
        // Each item runs to the next comma and is trimmed, so "-2, 1" gives column 2 descending,
        // then column 1 ascending. A trailing comma leaves an empty item, which is refused below.
        std::string_view item = Trimmed(rest.substr(0, comma));
        SortOrder order = SortOrder::Ascending;
        if (!item.empty() && (item.front() == '-' || item.front() == '+')) {
            order = item.front() == '-' ? SortOrder::Descending : SortOrder::Ascending;
            item.remove_prefix(1);
        }
        if (item.empty()) {
            Refuse(text, "a key has no column number");
        }
        // from_chars accepts a minus sign for a signed number, so a second sign such as "--2" is
        // stopped here first.
        if (item.front() < '0' || item.front() > '9') {
            Refuse(text, Quoted(item).append(" is not a column number"));
        }
        std::int32_t column = 0;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), column);
        if (error == std::errc::result_out_of_range) {
            Refuse(text, std::string("column ").append(item).append(" is out of range"));
        }
        // Trailing characters are refused: "1 2" stops parsing at the inner space.
        if (error != std::errc() || end != item.data() + item.size()) {
            Refuse(text, Quoted(item).append(" is not a column number"));
        }
        // A column may appear only once; the check scans the keys read so far.
        if (std::any_of(keys.begin(), keys.end(),
                [column](const SortKey& key) { return key.ColumnIndex == column; })) {
            Refuse(text,
                std::string("column ").append(std::to_string(column)).append(" is named twice"));
        }
        keys.push_back({ column, order });
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return std::make_shared<SortKeyList>(std::move(keys));
}

std::string SortKeyList::ToText() const
{
    std::string text;
    for (const auto& key : keys_) {
        if (!text.empty()) {
            text += ',';
        }
        // Ascending keys are written without '+', which Parse reads back as ascending, so
        // Parse(ToText()) gives the same keys.
        if (key.Order == SortOrder::Descending) {
            text += '-';
        }
        text += std::to_string(key.ColumnIndex);
    }
    return text;
}

void SortKeyList::DescribeType(tk::TypeInfo& type)
{
    type.Equals = [](const tk::Value& a, const tk::Value& b) {
        // Compares the lists the two values point to, not the pointers.
        return *a.As<std::shared_ptr<SortKeyList>>() == *b.As<std::shared_ptr<SortKeyList>>();
    };
    type.ToText
        = [](const tk::Value& value) { return value.As<std::shared_ptr<SortKeyList>>()->ToText(); };
    type.FromText = [](std::string_view text) { return tk::Value(Parse(text)); };
}

} // namespace grid
