// PagedRecordSource: records that live in a database engine and are read a block of rows at a
// time, ordered and filtered by the engine. A RecordGrid given one as its RecordSource keeps
// only the blocks near its viewport and fetches them on a worker thread (see PagedRows).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Errors.h"
#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace grid {

/// One key of the order rows are asked in: a record member by its described name.
struct PagedSortKey {
    std::string Member;
    bool Descending = false;

    bool operator==(const PagedSortKey&) const = default;
};

/// Which rows, in which order: the sort keys (the engine's row key breaks ties, so the order
/// is total) and a quick filter: text that one of the record's text members must contain
/// (empty: every row).
struct PagedQuery {
    std::vector<PagedSortKey> Sort;
    std::string Filter;

    bool operator==(const PagedQuery&) const = default;
};

/// One row as fetched: the engine's stable key for it and the record.
struct PagedRow {
    std::int64_t Key = 0;
    tk::Value Record;
};

/// The engine failed: no such table or column, a column of another type than its member, a
/// locked, corrupt or vanished file, a refused or dropped connection.
class PagedSourceError : public tk::Error {
public:
    using tk::Error::Error;
};

/// What RecordGrid::SourceFailed carries: the engine's message.
struct PagedSourceFailedEventArgs {
    std::string Message;
};

/// Records in a database engine, counted and read a block at a time, ordered and filtered by the
/// engine. Every call comes off the UI thread and may throw PagedSourceError; CountRows may run
/// on a thread of its own at the same time as the others (an exact count of a long table takes
/// long, and the rows in view must not wait for it).
class PagedRecordSource : public tk::Object {
    TK_OBJECT(PagedRecordSource, tk::Object)
public:
    /// The number of rows `query` matches.
    virtual std::size_t CountRows(const PagedQuery& query) = 0;
    /// Rows `first` to `first + count` (exclusive) in the order of `query`; fewer past the end.
    virtual std::vector<PagedRow> FetchRows(
        const PagedQuery& query, std::size_t first, std::size_t count)
        = 0;
    /// About how many rows `query` matches, from what the engine knows without counting (its
    /// statistics); nothing when it cannot tell. The grid shows that many until counted.
    virtual std::optional<std::size_t> EstimateRows(const PagedQuery&) { return std::nullopt; }
    /// The rows `fromEnd` to `fromEnd + count` (exclusive) counted back from the last row of the
    /// order, the last row first; fewer past the first row. A source that reads its order
    /// backwards answers without counting; this one counts.
    virtual std::vector<PagedRow> FetchLastRows(
        const PagedQuery& query, std::size_t fromEnd, std::size_t count)
    {
        std::size_t total = CountRows(query);
        if (fromEnd >= total || count == 0) {
            return {};
        }
        std::size_t rows = std::min(count, total - fromEnd);
        auto fetched = FetchRows(query, total - fromEnd - rows, rows);
        std::reverse(fetched.begin(), fetched.end());
        return fetched;
    }
    /// Others may have changed the rows: forget counts and positions learnt so far.
    virtual void Forget() { }
};

} // namespace grid
