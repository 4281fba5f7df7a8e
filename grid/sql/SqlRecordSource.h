// SqlRecordSource: the engine-neutral part of a paged source on an SQL table or view: the
// record mapping, the check of the table against it, and keyset ("seek") paging: a block is
// read from the nearest row whose keys are known (a block fetched before, the first row or the
// last), ordered by the sort keys and then the row key, so a block deep in a long table costs
// what the first one does instead of counting past every row before it. A jump far from every
// known row seeks by key arithmetic in the key's own order when the keys have no gaps, and
// otherwise from the nearest of the positions sampled a stride apart. The last rows are read
// backwards from the end, so they show before a long table is counted; the count runs on a
// connection of its own, beside the reads. Every value, the
// filter text included, is bound as a parameter; identifiers come from the record's
// description and the table name given in code, always quoted. An engine supplies the queries.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "grid/PagedRecordSource.h"
#include "grid/sql/RecordMapping.h"

namespace grid {

/// The engine-neutral part of a paged source on an SQL table or view.
class SqlRecordSource : public PagedRecordSource {
    TK_OBJECT(SqlRecordSource, PagedRecordSource)
public:
    SqlRecordSource(const SqlRecordSource&) = delete;
    SqlRecordSource& operator=(const SqlRecordSource&) = delete;

    std::size_t CountRows(const PagedQuery& query) override;
    std::vector<PagedRow> FetchRows(
        const PagedQuery& query, std::size_t first, std::size_t count) override;
    std::optional<std::size_t> EstimateRows(const PagedQuery& query) override;
    std::vector<PagedRow> FetchLastRows(
        const PagedQuery& query, std::size_t fromEnd, std::size_t count) override;
    void Forget() override;

    const RecordMapping& Mapping() const { return mapping_; }
    const std::string& Table() const { return table_; }

    static constexpr std::size_t DefaultSampleStride = 8192;
    /// Rows between the positions sampled in an order, at most this many skipped with OFFSET
    /// once the walk has passed them (it grows past this on very long tables, to bound the
    /// samples). The first jump in an order walks from the nearer end of it to the block.
    void SetSampleStride(std::size_t rows) { sampleStride_ = std::max<std::size_t>(rows, 1); }

    /// Statements run so far and how many rows they skipped with OFFSET (a jump far from any
    /// known row, and the walk that samples an order), for tests and benchmarks.
    std::size_t StatementCount() const { return statements_; }
    std::size_t SkippedRows() const { return skipped_; }

protected:
    /// How the engine's SQL differs.
    struct Dialect {
        /// "$1, $2, ..." instead of "?".
        bool NumberedParameters = false;
        /// ORDER BY needs NULLS FIRST / NULLS LAST to sort null as the smallest value.
        bool ExplicitNulls = false;
        /// The case-insensitive LIKE.
        std::string Like = "LIKE";
    };
    /// Reads `table` as records of `mapping`. `keyMember`: an integer member that is unique
    /// per row and never null; without one, `rowKey` (SQLite's rowid) is the key.
    SqlRecordSource(RecordMapping mapping, std::string table, std::optional<std::string> keyMember,
        std::string rowKey, Dialect dialect);

    using RowHandler = std::function<void(std::vector<SqlValue>& row)>;
    /// The connections a source keeps: one for reading rows, one for counting them, so that
    /// reads need not wait for a count. Each is used by one thread at a time.
    enum class Line : std::uint8_t { Read, Count };
    static constexpr std::size_t LineCount = 2;
    /// Runs `sql` with `parameters` on the connection of `line` and calls `row` with each
    /// row's values. Throws PagedSourceError.
    virtual void RunQuery(Line line, const std::string& sql,
        const std::vector<SqlValue>& parameters, const RowHandler& row)
        = 0;
    /// The columns of the table or view and the kind each declares (nothing when the engine
    /// cannot tell); empty when there is no such table or view. Throws PagedSourceError.
    virtual std::map<std::string, std::optional<ColumnKind>> DescribeTable() = 0;
    /// RunQuery on `line`, once the line is free; counted in StatementCount.
    void Run(Line line, const std::string& sql, const std::vector<SqlValue>& parameters,
        const RowHandler& row);
    /// Lets go of the connection of `line`: the next query on it opens it again.
    virtual void Disconnect(Line) { }
    /// About how many rows the table has, from the engine's statistics, or nothing; by default,
    /// keyed by the row id, the span of the row ids, which the table's own order answers at once.
    virtual std::optional<std::size_t> EstimateTable();

    /// What DescribeTable answers from `sql`, which is run with the table's name as its one
    /// parameter and lists each column's name and declared type, the type read by `kindOf`.
    std::map<std::string, std::optional<ColumnKind>> ReadColumns(
        const std::string& sql, std::optional<ColumnKind> (*kindOf)(const std::string& type));

    /// `name` as a quoted identifier.
    static std::string Quote(const std::string& name);

private:
    /// The sort key values and row key of one row, where a block can start from.
    using Anchor = std::vector<SqlValue>;
    /// Where a read starts: rows skipped after (or, backwards, before) an anchor, or an end.
    struct Start {
        std::size_t Offset = 0;
        const Anchor* From = nullptr;
        bool Backwards = false;
    };
    struct KeyRange {
        std::int64_t Low = 0;
        std::int64_t High = -1;
    };

    void CheckTable();
    std::size_t CountLocked(const PagedQuery& query);
    /// The count statement of `query`.
    std::string CountSql(const PagedQuery& query, std::vector<SqlValue>& parameters) const;
    /// Reads the order, forgetting what was learnt under another one.
    std::vector<std::size_t> BeginRead(const PagedQuery& query);
    std::vector<PagedRow> FetchLocked(const PagedQuery& query,
        const std::vector<std::size_t>& sortColumns, std::size_t first, std::size_t count);
    std::vector<PagedRow> MakeRows(std::vector<std::vector<SqlValue>>& rows) const;
    const KeyRange& KeysLocked();
    /// The sort columns' positions in the mapping; throws for a member the record lacks.
    std::vector<std::size_t> SortColumns(const PagedQuery& query) const;
    std::string FilterSql(const PagedQuery& query, std::vector<SqlValue>& parameters) const;
    std::string Parameter(std::vector<SqlValue>& parameters, SqlValue value) const;
    /// Rows after `anchor` (or from the first) in the query's order, or in the reverse order
    /// when `backwards`.
    std::vector<std::vector<SqlValue>> Read(const PagedQuery& query,
        const std::vector<std::size_t>& sortColumns, const Anchor* anchor, bool backwards,
        std::size_t offset, std::size_t limit);
    /// The nearest known row before or after rows `first` to `last`, or the first row.
    Start Nearest(std::size_t first, std::size_t last) const;
    /// In the key's own order, unfiltered, with no gap between the keys: the anchor of `row`
    /// made from the smallest or largest key.
    std::optional<Anchor> KeyedAnchor(const PagedQuery& query,
        const std::vector<std::size_t>& sortColumns, std::size_t row, std::size_t total);
    std::size_t Stride(std::size_t total) const;
    /// Walks the order a stride at a time from its nearer sampled end up to the block.
    void Sample(const PagedQuery& query, const std::vector<std::size_t>& sortColumns,
        std::size_t first, std::size_t last, std::size_t total);
    void ForgetSamples();
    /// Remembers a row of the last rows by its place from the end.
    void RememberFromEnd(std::size_t fromEnd, const std::vector<SqlValue>& values,
        const std::vector<std::size_t>& sortColumns);
    Anchor AnchorOf(
        const std::vector<SqlValue>& values, const std::vector<std::size_t>& sortColumns) const;
    void Remember(std::size_t row, const std::vector<SqlValue>& values,
        const std::vector<std::size_t>& sortColumns);

    RecordMapping mapping_;
    std::string table_;
    std::string keyColumn_;
    std::size_t keyIndex_;
    bool keyIsMember_;
    Dialect dialect_;
    std::string selectList_;

    /// Held while the source's state is read or changed, and while the read line runs.
    std::mutex mutex_;
    /// Held while a line runs a query or lets go of its connection.
    std::array<std::mutex, LineCount> lines_;
    bool checked_ = false;
    /// Counts by filter text, and the anchors learnt under `anchorQuery_`, by row.
    std::map<std::string, std::size_t> counts_;
    PagedQuery anchorQuery_;
    std::map<std::size_t, Anchor> anchors_;
    /// Anchors of the last rows, by their place from the end, learnt before the rows are counted.
    std::map<std::size_t, Anchor> anchorsFromEnd_;
    /// Positions sampled a stride apart under `anchorQuery_`: how many from each end.
    std::map<std::size_t, Anchor> samples_;
    std::size_t sampledForward_ = 0;
    std::size_t sampledBackward_ = 0;
    std::size_t sampleStride_ = DefaultSampleStride;
    /// The smallest and largest key, while the rows are not forgotten.
    std::optional<KeyRange> keyRange_;
    std::atomic<std::size_t> statements_ = 0;
    std::size_t skipped_ = 0;
};

} // namespace grid
