#include "grid/RecordTextIndex.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "toolkit/Binding.h"

namespace grid {

namespace {

constexpr std::array<char, 256> lowerTable = [] {
    std::array<char, 256> table {};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return table;
}();

char Lower(char c)
{
    return lowerTable[static_cast<unsigned char>(c)];
}

void AppendFolded(std::string_view text, std::string& out)
{
    std::size_t at = out.size();
    out.resize(at + text.size());
    std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at), Lower);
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
        if (const auto* text = TextField(column, record)) {
            AppendFolded(*text, out);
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

const std::string* RecordTextIndex::TextField(const Column& column, const tk::Value& record)
{
    // Records of one list are nearly always of one type: its member is looked up once.
    const tk::TypeInfo* type = record.Type();
    if (type != column.FieldOf) {
        column.FieldOf = type;
        column.Field = nullptr;
        bool member = column.Format.empty() && type != nullptr
            && column.Name.find_first_of(".[]") == std::string::npos;
        const tk::PropertyInfo* property = member ? type->FindProperty(column.Name) : nullptr;
        if (property != nullptr && !property->FieldIsOptional
            && property->Type == &tk::TypeOf<std::string>()) {
            column.Field = property->Field;
        }
    }
    if (column.Field == nullptr) {
        return nullptr;
    }
    return static_cast<const std::string*>(column.Field(record.Instance()));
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
