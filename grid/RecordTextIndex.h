// RecordTextIndex: the texts a grid's cells show for each of its records, folded to lower case
// and kept side by side, so that a quick filter finds the records whose cells contain a text
// by scanning flat memory instead of reading and formatting every cell again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/ColumnList.h"
#include "grid/ValuePath.h"
#include "toolkit/List.h"

namespace grid {

class RecordTextIndex {
public:
    /// Reads the cell texts of the columns that have a value path, as their cells show them
    /// (through the column's TextFormat); null: no columns.
    explicit RecordTextIndex(const ColumnList* columns);

    /// Reads the texts of every record of `records`; `stamp` says what they were read from.
    void Build(const tk::List& records, std::uint64_t stamp);
    /// Forgets the texts read.
    void Clear();
    bool IsBuiltFor(std::uint64_t stamp) const { return built_ && stamp_ == stamp; }

    /// Whether a cell of the record at `position` (of the records built from) contains
    /// `foldedNeedle`, a text FoldCase gave.
    bool Contains(std::uint32_t position, std::string_view foldedNeedle) const
    {
        return ContainsFolded(TextsOf(position), foldedNeedle);
    }
    /// The folded texts of the cells of the record at `position`, each after a CellSeparator.
    std::string_view TextsOf(std::uint32_t position) const
    {
        std::size_t begin = position == 0 ? 0 : ends_[position - 1];
        return std::string_view(texts_).substr(begin, ends_[position] - begin);
    }
    /// As Contains, reading the record's cells now.
    bool RecordContains(const tk::Value& record, std::string_view foldedNeedle) const;

    /// `text` with ASCII letters in lower case; other bytes (UTF-8 sequences) stay as they are.
    static std::string FoldCase(std::string_view text);
    /// Whether `folded` (cell texts FoldCase gave) contains `foldedNeedle`.
    static bool ContainsFolded(std::string_view folded, std::string_view foldedNeedle);

    /// Separates the texts of two cells, so that a needle never spans a cell boundary.
    static constexpr char CellSeparator = '\x1f';

private:
    /// How a column's member is read in place: not at all (through its value path), or as
    /// the member type the cell shows as text, a number formatted as the cell formats it.
    enum class FieldKind : std::uint8_t { None, Text, Int32, Int64, Double };
    struct Column {
        ValuePath Path;
        std::string Name;
        std::string Format;
        /// The record type the member was looked up for, and where the member lives in such a
        /// record when the path names one that can be read in place (else Kind is None).
        mutable const tk::TypeInfo* FieldOf = nullptr;
        mutable const void* (*Field)(const void* self) = nullptr;
        mutable bool FieldIsOptional = false;
        mutable FieldKind Kind = FieldKind::None;
    };
    /// Looks up, for records of `type`, how `column` reads its member in place.
    static void FindField(const Column& column, const tk::TypeInfo* type);
    /// Appends the folded text of the member `column` shows of `record`, read in place; false
    /// when the member cannot be read so.
    static bool AppendField(const Column& column, const tk::Value& record, std::string& out);
    /// Appends the folded texts of `record`'s cells to `out`.
    void AppendTexts(const tk::Value& record, std::string& out) const;

    std::vector<Column> columns_;
    std::string texts_;
    /// Where the texts of each record end in texts_.
    std::vector<std::size_t> ends_;
    std::uint64_t stamp_ = 0;
    bool built_ = false;
};

} // namespace grid
