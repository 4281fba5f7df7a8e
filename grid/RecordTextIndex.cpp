#include "grid/RecordTextIndex.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "toolkit/Binding.h"

namespace grid {

namespace {

char Lower(char c)
{
    // Branch-free, so that the loops folding whole texts vectorise.
    return static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0));
}

void AppendFolded(std::string_view text, std::string& out)
{
    std::size_t at = out.size();
    out.append(text);
    char* folded = out.data() + at;
    for (std::size_t i = 0; i < text.size(); ++i) {
        folded[i] = Lower(folded[i]);
    }
}

/// The member of type T (or std::optional<T>) at `member`, or null when it holds nothing.
template <class T> const T* FieldValue(const void* member, bool optional)
{
    if (!optional) {
        return static_cast<const T*>(member);
    }
    const auto* value = static_cast<const std::optional<T>*>(member);
    return value->has_value() ? &**value : nullptr;
}

// Numbers in the text a cell shows for them (the toolkit's "{}"); their texts have no upper
// case letters to fold.
void AppendNumber(std::int64_t value, std::string& out)
{
    fmt::format_int text(value);
    out.append(text.data(), text.size());
}

void AppendNumber(double value, std::string& out)
{
    // A whole number (counts, amounts in cents) shows as that integer: its shortest digits
    // are the integer's, written without an exponent below 1e16. Negative zero shows as "-0".
    constexpr double wholeBelow = 1e15;
    if (std::abs(value) < wholeBelow && !(value == 0 && std::signbit(value))) {
        auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value) {
            AppendNumber(whole, out);
            return;
        }
    }
    fmt::format_to(std::back_inserter(out), FMT_COMPILE("{}"), value);
}

} // namespace

RecordTextIndex::RecordTextIndex(const ColumnList* columns)
{
    std::size_t count = columns != nullptr ? columns->Count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto column = columns->At(i);
        if (auto path = column->ValuePath()) {
            columns_.push_back({ ValuePath(*path), *path, column->TextFormat().value_or("") });
        }
    }
}

void RecordTextIndex::Build(const tk::List& records, std::uint64_t stamp)
{
    Clear();
    const auto& items = records.Items();
    ends_.reserve(items.size());
    // Most records' texts are short: one guess at the size saves most regrowth.
    texts_.reserve(items.size() * columns_.size() * 12);
    for (const auto& record : items) {
        AppendTexts(record, texts_);
        ends_.push_back(texts_.size());
    }
    stamp_ = stamp;
    built_ = true;
}

void RecordTextIndex::Clear()
{
    texts_.clear();
    ends_.clear();
    built_ = false;
}

bool RecordTextIndex::RecordContains(const tk::Value& record, std::string_view foldedNeedle) const
{
    std::string texts;
    AppendTexts(record, texts);
    return ContainsFolded(texts, foldedNeedle);
}

void RecordTextIndex::AppendTexts(const tk::Value& record, std::string& out) const
{
    if (record.IsEmpty()) {
        return;
    }
    for (const auto& column : columns_) {
        out.push_back(CellSeparator);
        if (AppendField(column, record, out)) {
            continue;
        }
        tk::Value value = column.Path.Read(record);
        if (value.IsEmpty()) {
            continue;
        }
        if (!column.Format.empty()) {
            AppendFolded(tk::FormatValue(column.Format, value), out);
            continue;
        }
        // As a cell's label converts what its binding reads.
        auto text = value.ConvertTo(tk::TypeOf<std::string>());
        if (text && !text->IsEmpty()) {
            AppendFolded(text->AsString(), out);
        }
    }
}

void RecordTextIndex::FindField(const Column& column, const tk::TypeInfo* type)
{
    column.FieldOf = type;
    column.Field = nullptr;
    column.Kind = FieldKind::None;
    // A format goes through the toolkit's formatting; a path of several steps, through the
    // path's reader.
    if (type == nullptr || !column.Format.empty()
        || column.Name.find_first_of(".[]") != std::string::npos) {
        return;
    }
    const tk::PropertyInfo* property = type->FindProperty(column.Name);
    if (property == nullptr || property->Field == nullptr) {
        return;
    }
    const tk::TypeInfo* memberType = property->Type;
    if (memberType == &tk::TypeOf<std::string>()) {
        column.Kind = FieldKind::Text;
    } else if (memberType == &tk::TypeOf<std::int32_t>()) {
        column.Kind = FieldKind::Int32;
    } else if (memberType == &tk::TypeOf<std::int64_t>()) {
        column.Kind = FieldKind::Int64;
    } else if (memberType == &tk::TypeOf<double>()) {
        column.Kind = FieldKind::Double;
    } else {
        return;
    }
    column.Field = property->Field;
    column.FieldIsOptional = property->FieldIsOptional;
}

bool RecordTextIndex::AppendField(const Column& column, const tk::Value& record, std::string& out)
{
    // Records of one list are nearly always of one type: its member is looked up once.
    if (record.Type() != column.FieldOf) {
        FindField(column, record.Type());
    }
    const void* member = column.Kind != FieldKind::None ? column.Field(record.Instance()) : nullptr;
    bool optional = column.FieldIsOptional;
    switch (column.Kind) {
    case FieldKind::None:
        return false;
    case FieldKind::Text:
        if (const auto* text = FieldValue<std::string>(member, optional)) {
            AppendFolded(*text, out);
        }
        return true;
    case FieldKind::Int32:
        if (const auto* number = FieldValue<std::int32_t>(member, optional)) {
            AppendNumber(std::int64_t { *number }, out);
        }
        return true;
    case FieldKind::Int64:
        if (const auto* number = FieldValue<std::int64_t>(member, optional)) {
            AppendNumber(*number, out);
        }
        return true;
    case FieldKind::Double:
        if (const auto* number = FieldValue<double>(member, optional)) {
            AppendNumber(*number, out);
        }
        return true;
    }
    return false;
}

std::string RecordTextIndex::FoldCase(std::string_view text)
{
    std::string folded;
    AppendFolded(text, folded);
    return folded;
}

bool RecordTextIndex::ContainsFolded(std::string_view folded, std::string_view foldedNeedle)
{
    if (foldedNeedle.empty()) {
        return true;
    }
    if (folded.size() < foldedNeedle.size()) {
        return false;
    }
    // memchr finds the first byte's candidates; most texts are rejected there.
    const char first = foldedNeedle.front();
    const char* at = folded.data();
    const char* last = folded.data() + (folded.size() - foldedNeedle.size());
    while (at <= last) {
        const void* found = std::memchr(at, first, static_cast<std::size_t>(last - at) + 1);
        if (found == nullptr) {
            return false;
        }
        at = static_cast<const char*>(found);
        if (std::memcmp(at + 1, foldedNeedle.data() + 1, foldedNeedle.size() - 1) == 0) {
            return true;
        }
        ++at;
    }
    return false;
}

} // namespace grid
