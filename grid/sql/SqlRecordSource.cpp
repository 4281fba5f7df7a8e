// SqlRecordSource
//
// Index of this file:
// [SECTION] Construction and checks
// [SECTION] Counting and fetching
// [SECTION] SQL

#include "grid/sql/SqlRecordSource.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace grid {

namespace {

/// The most row positions remembered per order; the farthest from the newest go first.
constexpr std::size_t maxAnchors = 4096;
/// The most positions sampled per order: past that the stride grows with the rows.
constexpr std::size_t maxSamples = 16384;

// Gives the phrase that the column-kind mismatch message in CheckTable uses for a declared or
// member kind.
const char* KindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
        return "an integer";
    case ColumnKind::Real:
        return "a real number";
    case ColumnKind::Text:
        return "text";
    }
    // Reached only for a value outside the three named kinds.
    return "a value";
}

/// The filter text as a LIKE pattern that matches it anywhere, its wildcards taken literally.
std::string ContainsPattern(const std::string& text)
{
    // Example: "50%_off" becomes "%50\%\_off%", so the percent sign and the underscore match only
    // themselves under the ESCAPE '\' that FilterSql adds.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

// [SECTION] Construction and checks

SqlRecordSource::SqlRecordSource(RecordMapping mapping, std::string table,
    std::optional<std::string> keyMember, std::string rowKey, Dialect dialect)
    : mapping_(std::move(mapping))
    , table_(std::move(table))
    , keyIndex_(mapping_.Columns().size())
    , keyIsMember_(keyMember.has_value())
    , dialect_(std::move(dialect))
{
    // The table name is always quoted into the SQL, so an empty one could never name a table.
    if (table_.empty()) {
        throw tk::ArgumentError("A paged source needs the name of a table or view.");
    }
    // Member columns come first, in mapping order, so a fetched row's value for member i is at
    // index i, and MakeRows can hand the first Columns().size() values to the mapping.
    for (const auto& column : mapping_.Columns()) {
        selectList_ += (selectList_.empty() ? "" : ", ") + Quote(column.Name);
    }
    if (keyMember) {
        auto index = mapping_.IndexOf(*keyMember);
        // The key must be an integer because MakeRows reads it as std::int64_t, and KeyedAnchor
        // and EstimateTable do arithmetic on its bounds.
        if (!index || mapping_.Columns()[*index].Kind != ColumnKind::Integer) {
            throw tk::ArgumentError("The key \"" + *keyMember + "\" is not an integer member of "
                + mapping_.RecordName() + ".");
        }
        keyIndex_ = *index;
        keyColumn_ = Quote(*keyMember);
    } else {
        // The row key is used as given, unquoted. It is appended after the members, at the index
        // keyIndex_ already holds (Columns().size()), so MakeRows finds it there but does not pass
        // it to the mapping.
        keyColumn_ = std::move(rowKey);
        selectList_ += ", " + keyColumn_;
    }
}

std::string SqlRecordSource::Quote(const std::string& name)
{
    // Doubles each embedded quote, so a"b becomes "a""b" and the name cannot end the identifier
    // early.
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::map<std::string, std::optional<ColumnKind>> SqlRecordSource::ReadColumns(
    const std::string& sql, std::optional<ColumnKind> (*kindOf)(const std::string& type))
{
    std::map<std::string, std::optional<ColumnKind>> columns;
    // The first column is taken as the name and the second as the type. Rows without a text name
    // are skipped, and a non-text type maps to no kind, which CheckTable accepts for any member.
    Run(Line::Read, sql, { SqlValue(table_) }, [&](std::vector<SqlValue>& row) {
        const auto* name = std::get_if<std::string>(&row.at(0));
        const auto* type = std::get_if<std::string>(&row.at(1));
        if (name != nullptr) {
            columns[*name] = type != nullptr ? kindOf(*type) : std::nullopt;
        }
    });
    return columns;
}

void SqlRecordSource::CheckTable()
{
    // Cached until Forget clears the flag. Callers hold mutex_.
    if (checked_) {
        return;
    }
    auto columns = DescribeTable();
    if (columns.empty()) {
        throw PagedSourceError("There is no table or view named " + Quote(table_) + ".");
    }
    for (const auto& column : mapping_.Columns()) {
        auto found = columns.find(column.Name);
        if (found == columns.end()) {
            throw PagedSourceError("The table " + Quote(table_) + " has no column "
                + Quote(column.Name) + " for the member of " + mapping_.RecordName() + ".");
        }
        // A real member reads integers too.
        auto declared = found->second;
        // No declared kind means the engine could not tell, so the column is let through.
        bool fits = !declared || *declared == column.Kind
            || (column.Kind == ColumnKind::Real && *declared == ColumnKind::Integer);
        if (!fits) {
            throw PagedSourceError("The column " + Quote(column.Name) + " of " + Quote(table_)
                + " holds " + KindName(*declared) + ", but its member of " + mapping_.RecordName()
                + " holds " + KindName(column.Kind) + ".");
        }
    }
    checked_ = true;
}

void SqlRecordSource::Forget()
{
    // Takes mutex_ before each line's mutex, the same order FetchRows and CountLocked use, and
    // waits for a running query on each line before disconnecting it.
    std::lock_guard lock(mutex_);
    counts_.clear();
    anchors_.clear();
    anchorsFromEnd_.clear();
    ForgetSamples();
    keyRange_.reset();
    checked_ = false;
    // A file replaced or removed since is seen by the next query, not hidden by an open handle.
    for (std::size_t line = 0; line < LineCount; ++line) {
        std::lock_guard running(lines_[line]);
        Disconnect(static_cast<Line>(line));
    }
}

void SqlRecordSource::Run(Line line, const std::string& sql,
    const std::vector<SqlValue>& parameters, const RowHandler& row)
{
    // One query at a time per connection. statements_ is atomic because the count line runs here
    // without mutex_.
    std::lock_guard running(lines_[static_cast<std::size_t>(line)]);
    ++statements_;
    RunQuery(line, sql, parameters, row);
}

// [SECTION] Counting and fetching

std::size_t SqlRecordSource::CountRows(const PagedQuery& query)
{
    std::vector<SqlValue> parameters;
    std::string sql;
    {
        std::lock_guard lock(mutex_);
        // Only the cache lookup and building the SQL are done under mutex_. The statement itself
        // runs after the lock is released.
        CheckTable();
        if (auto known = counts_.find(query.Filter); known != counts_.end()) {
            return known->second;
        }
        sql = CountSql(query, parameters);
    }
    // Counted on a line of its own, without the source's lock: reads go on meanwhile.
    std::size_t count = 0;
    Run(Line::Count, sql, parameters, [&](std::vector<SqlValue>& row) {
        if (const auto* number = std::get_if<std::int64_t>(&row.at(0))) {
            // A count that does not come back as an integer leaves the result at 0.
            count = static_cast<std::size_t>(*number);
        }
    });
    // The lock is taken again to store the count. Between the two locks another call may have
    // counted the same filter too.
    std::lock_guard lock(mutex_);
    counts_[query.Filter] = count;
    return count;
}

std::size_t SqlRecordSource::CountLocked(const PagedQuery& query)
{
    // Called with mutex_ held, so it counts on the read line: the held lock already keeps other
    // reads off it.
    if (auto known = counts_.find(query.Filter); known != counts_.end()) {
        return known->second;
    }
    std::vector<SqlValue> parameters;
    std::string sql = CountSql(query, parameters);
    std::size_t count = 0;
    Run(Line::Read, sql, parameters, [&](std::vector<SqlValue>& row) {
        if (const auto* number = std::get_if<std::int64_t>(&row.at(0))) {
            count = static_cast<std::size_t>(*number);
        }
    });
    counts_[query.Filter] = count;
    return count;
}

std::string SqlRecordSource::CountSql(
    const PagedQuery& query, std::vector<SqlValue>& parameters) const
{
    std::string sql = "SELECT count(*) FROM " + Quote(table_);
    // An empty filter adds no WHERE clause, so every row is counted.
    if (!query.Filter.empty()) {
        sql += " WHERE " + FilterSql(query, parameters);
    }
    return sql;
}

std::optional<std::size_t> SqlRecordSource::EstimateRows(const PagedQuery& query)
{
    std::lock_guard lock(mutex_);
    CheckTable();
    if (auto known = counts_.find(query.Filter); known != counts_.end()) {
        return known->second;
    }
    // The engines' statistics say nothing of a filter's matches.
    if (!query.Filter.empty()) {
        return std::nullopt;
    }
    // Unfiltered and not yet counted: the engine's estimate, or by default the span of the row
    // keys.
    return EstimateTable();
}

std::optional<std::size_t> SqlRecordSource::EstimateTable()
{
    // A key of the record's own may be a view's, whose bounds can cost a scan of all of it.
    if (keyIsMember_) {
        return std::nullopt;
    }
    const KeyRange& range = KeysLocked();
    // An empty table leaves KeysLocked's default range (Low 0, High -1), which gives no estimate.
    if (range.High < range.Low) {
        return std::nullopt;
    }
    // Example: keys 1 to 500 give 500. Subtracting in unsigned 64 bits avoids signed overflow when
    // the bounds sit at the ends of the int64 range.
    return static_cast<std::size_t>(
        static_cast<std::uint64_t>(range.High) - static_cast<std::uint64_t>(range.Low) + 1);
}

const SqlRecordSource::KeyRange& SqlRecordSource::KeysLocked()
{
    // Computed once and kept until Forget resets keyRange_.
    if (!keyRange_) {
        // Each bound on its own, which engines read from an end of the key's index.
        std::string sql = "SELECT (SELECT min(" + keyColumn_ + ") FROM " + Quote(table_)
            + "), (SELECT max(" + keyColumn_ + ") FROM " + Quote(table_) + ")";
        KeyRange range;
        Run(Line::Read, sql, {}, [&](std::vector<SqlValue>& values) {
            const auto* low = std::get_if<std::int64_t>(&values.at(0));
            const auto* high = std::get_if<std::int64_t>(&values.at(1));
            // Either bound is null only when there are no rows, and then the default empty range
            // is stored.
            if (low != nullptr && high != nullptr) {
                range = { *low, *high };
            }
        });
        keyRange_ = range;
    }
    return *keyRange_;
}

std::vector<std::size_t> SqlRecordSource::SortColumns(const PagedQuery& query) const
{
    std::vector<std::size_t> columns;
    // Sort members map to mapping positions in sort order. Index 0 is the primary key of the
    // order.
    for (const auto& key : query.Sort) {
        auto index = mapping_.IndexOf(key.Member);
        if (!index) {
            throw PagedSourceError(
                mapping_.RecordName() + " has no member \"" + key.Member + "\" to order by.");
        }
        columns.push_back(*index);
    }
    return columns;
}

std::vector<std::size_t> SqlRecordSource::BeginRead(const PagedQuery& query)
{
    CheckTable();
    auto sortColumns = SortColumns(query);
    // Any change of filter or sort drops the anchors and samples, since positions learnt under one
    // order do not hold under another. Counts are kept, since they depend on the filter alone.
    if (!(query == anchorQuery_)) {
        anchors_.clear();
        anchorsFromEnd_.clear();
        ForgetSamples();
        anchorQuery_ = query;
    }
    return sortColumns;
}

std::vector<PagedRow> SqlRecordSource::FetchRows(
    const PagedQuery& query, std::size_t first, std::size_t count)
{
    // The lock is held through the whole read, so anchors and samples stay consistent with the
    // rows fetched.
    std::lock_guard lock(mutex_);
    auto sortColumns = BeginRead(query);
    return FetchLocked(query, sortColumns, first, count);
}

std::vector<PagedRow> SqlRecordSource::FetchLastRows(
    const PagedQuery& query, std::size_t fromEnd, std::size_t count)
{
    std::lock_guard lock(mutex_);
    auto sortColumns = BeginRead(query);
    if (count == 0) {
        return {};
    }
    // Example: total 100, fromEnd 5, count 10 fetches positions 85 to 94 and reverses them, so
    // element 0 is position 94, the sixth from the end.
    if (auto known = counts_.find(query.Filter); known != counts_.end()) {
        // Counted: the rows have their places from the first row.
        std::size_t total = known->second;
        if (fromEnd >= total) {
            return {};
        }
        std::size_t rows = std::min(count, total - fromEnd);
        auto fetched = FetchLocked(query, sortColumns, total - fromEnd - rows, rows);
        std::reverse(fetched.begin(), fetched.end());
        return fetched;
    }
    // Read backwards, from the last row or the nearest last row read before it.
    const Anchor* from = nullptr;
    std::size_t skip = fromEnd;
    // The largest remembered place below fromEnd. Example: a known place 19 and fromEnd 30 read
    // backwards past that anchor, skipping 10 rows.
    if (auto next = anchorsFromEnd_.lower_bound(fromEnd); next != anchorsFromEnd_.begin()) {
        auto before = std::prev(next);
        from = &before->second;
        skip = fromEnd - before->first - 1;
    }
    skipped_ += skip;
    auto rows = Read(query, sortColumns, from, true, skip, count);
    if (rows.empty()) {
        return {};
    }
    // The first row read is at fromEnd and the last at fromEnd + size - 1, since the backward read
    // returns rows from the end inwards.
    RememberFromEnd(fromEnd, rows.front(), sortColumns);
    RememberFromEnd(fromEnd + rows.size() - 1, rows.back(), sortColumns);
    return MakeRows(rows);
}

void SqlRecordSource::RememberFromEnd(std::size_t fromEnd, const std::vector<SqlValue>& values,
    const std::vector<std::size_t>& sortColumns)
{
    anchorsFromEnd_[fromEnd] = AnchorOf(values, sortColumns);
    // Evicts whichever end of the map lies farther from the place just stored. Example: with
    // places 0 to 4096 and a new place 10, the end at 4096 is 4086 away and 0 is 10 away, so 4096
    // goes.
    if (anchorsFromEnd_.size() > maxAnchors) {
        auto front = anchorsFromEnd_.begin();
        auto back = std::prev(anchorsFromEnd_.end());
        anchorsFromEnd_.erase(fromEnd - front->first > back->first - fromEnd ? front : back);
    }
}

std::vector<PagedRow> SqlRecordSource::FetchLocked(const PagedQuery& query,
    const std::vector<std::size_t>& sortColumns, std::size_t first, std::size_t count)
{
    if (count == 0) {
        return {};
    }
    // last may run past the end of the table here. It is clamped only once the rows have been
    // counted.
    std::size_t last = first + count - 1;
    // Start from the known row nearest to the block: the fewer rows skipped, the cheaper.
    Start start = Nearest(first, last);
    std::optional<Anchor> keyed;
    // An offset of 0 means the block starts at the first row or right next to an anchor, so it is
    // read without a count. A nonzero offset implies first > 0, so first - 1 below cannot wrap.
    if (start.Offset > 0) {
        std::size_t total = CountLocked(query);
        if (first >= total) {
            return {};
        }
        last = std::min(last, total - 1);
        keyed = KeyedAnchor(query, sortColumns, first - 1, total);
        if (keyed) {
            start = { 0, &*keyed, false };
        } else {
            // The nearest known row is at least a stride away, so the order is sampled up to the
            // block and the nearest start is looked up again.
            if (start.Offset >= Stride(total)) {
                Sample(query, sortColumns, first, last, total);
                start = Nearest(first, last);
            }
            // The end of the table is nearer than any known row. Example: total 1000 with a block
            // 980 to 989 reads backwards from the last row, skipping 10 rows instead of 980.
            if (total - 1 - last < start.Offset) {
                start = { total - 1 - last, nullptr, true };
            }
        }
    }
    // A backward read ends exactly at first, so it takes the clamped block. A forward read may ask
    // for rows past the end, and LIMIT returns fewer.
    std::size_t limit = start.Backwards ? last - first + 1 : count;
    skipped_ += start.Offset;
    auto rows = Read(query, sortColumns, start.From, start.Backwards, start.Offset, limit);
    if (start.Backwards) {
        std::reverse(rows.begin(), rows.end());
    }
    if (rows.empty()) {
        return {};
    }
    // A backward read is anchored at last, so the rows returned end there, even if fewer came back
    // than asked for.
    std::size_t begin = start.Backwards ? last + 1 - rows.size() : first;
    // Keeps both ends of the block, so that a neighbouring block starts next to an anchor with
    // offset 0.
    Remember(begin, rows.front(), sortColumns);
    Remember(begin + rows.size() - 1, rows.back(), sortColumns);
    return MakeRows(rows);
}

std::vector<PagedRow> SqlRecordSource::MakeRows(std::vector<std::vector<SqlValue>>& rows) const
{
    std::vector<PagedRow> result;
    result.reserve(rows.size());
    std::size_t members = mapping_.Columns().size();
    for (auto& values : rows) {
        // keyIndex_ is the member key or the appended row key. Only the first `members` values go
        // to the mapping.
        const auto* key = std::get_if<std::int64_t>(&values[keyIndex_]);
        if (key == nullptr) {
            throw PagedSourceError("A row of " + Quote(table_) + " has no integer key.");
        }
        result.push_back({ *key, mapping_.Make(std::span(values.data(), members)) });
    }
    return result;
}

SqlRecordSource::Start SqlRecordSource::Nearest(std::size_t first, std::size_t last) const
{
    // The default start is the first row, skipping `first` rows. An anchor replaces it only when
    // strictly fewer rows lie between.
    Start start { first, nullptr, false };
    for (const auto* known : { &anchors_, &samples_ }) {
        if (auto next = known->lower_bound(first); next != known->begin()) {
            auto before = std::prev(next);
            // Example: an anchor at 99 and first = 100 give offset 0, so the read starts right
            // after that row.
            if (first - before->first - 1 < start.Offset) {
                start = { first - before->first - 1, &before->second, false };
            }
        }
        // The nearest anchor past the block is read backwards from, skipping the rows between it
        // and last.
        if (auto after = known->upper_bound(last);
            after != known->end() && after->first - last - 1 < start.Offset) {
            start = { after->first - last - 1, &after->second, true };
        }
    }
    return start;
}

std::optional<SqlRecordSource::Anchor> SqlRecordSource::KeyedAnchor(const PagedQuery& query,
    const std::vector<std::size_t>& sortColumns, std::size_t row, std::size_t total)
{
    // Only the row key's own order qualifies: no sort keys at all, or the key member as the one
    // sort key.
    bool byKey = sortColumns.empty()
        || (sortColumns.size() == 1 && keyIsMember_ && sortColumns[0] == keyIndex_);
    if (!byKey || !query.Filter.empty() || row >= total) {
        return std::nullopt;
    }
    // Unique keys spanning no more values than there are rows take every value in the span:
    // the row at a position has the key that far from the first (or last) key.
    const KeyRange& range = KeysLocked();
    auto span = static_cast<std::uint64_t>(range.High) - static_cast<std::uint64_t>(range.Low);
    if (range.High < range.Low || span != total - 1) {
        return std::nullopt;
    }
    bool descending = !query.Sort.empty() && query.Sort[0].Descending;
    auto distance = static_cast<std::int64_t>(row);
    // Example: keys 10 to 109 over 100 rows and row 41 give key 51 ascending, so reading after 51
    // starts at key 52, position 42. Descending, the key is 109 - 41 = 68.
    SqlValue key = descending ? range.High - distance : range.Low + distance;
    // Every sort value equals the key itself, followed by the key as row key, the layout AnchorOf
    // produces.
    Anchor anchor(sortColumns.size(), key);
    anchor.push_back(key);
    return anchor;
}

std::size_t SqlRecordSource::Stride(std::size_t total) const
{
    // Grows so that at most about maxSamples positions are sampled. Example: 200,000,000 rows give
    // 12,208, while 1,000,000 rows keep the default 8192.
    return std::max(sampleStride_, total / maxSamples + 1);
}

void SqlRecordSource::Sample(const PagedQuery& query, const std::vector<std::size_t>& sortColumns,
    std::size_t first, std::size_t last, std::size_t total)
{
    // Samples are taken from either end of the order, a stride apart, each by skipping a stride
    // from the one before; the walk goes on from the end it has reached nearer to the block.
    std::size_t stride = Stride(total);
    // The position of the last sample taken from each end: a multiple of the stride from the
    // start, or from the last row.
    std::size_t forwardFrom = sampledForward_ == 0 ? 0 : (sampledForward_ - 1) * stride;
    std::size_t backwardFrom
        = sampledBackward_ == 0 ? total - 1 : total - 1 - (sampledBackward_ - 1) * stride;
    // Walks from whichever sampled end is nearer to the block. Ties go forwards.
    bool forwards = (first > forwardFrom ? first - forwardFrom : 0)
        <= (backwardFrom > last ? backwardFrom - last : 0);
    while (true) {
        std::size_t taken = forwards ? sampledForward_ : sampledBackward_;
        // Stops once the next multiple of the stride falls past the end of the table.
        if (taken * stride > total - 1) {
            return;
        }
        std::size_t position = forwards ? taken * stride : total - 1 - taken * stride;
        // Stops at the first position inside or past the block, which leaves an anchor just before
        // it. Example: stride 8192, total 100000 and a block 50000 to 50049 walk backwards 99999,
        // 91807, …, 50847, then stop at 42655.
        if (forwards ? position >= first : position <= last) {
            return;
        }
        const Anchor* from = nullptr;
        if (taken > 0) {
            // Samples from one end are contiguous multiples of the stride, so the previous one is
            // always present.
            from = &samples_.at(forwards ? position - stride : position + stride);
        }
        // From the previous sample, stride - 1 rows are skipped to land exactly one stride on. The
        // first sample from each end is the first or last row itself.
        std::size_t skip = from != nullptr ? stride - 1 : 0;
        skipped_ += skip;
        auto rows = Read(query, sortColumns, from, !forwards, skip, 1);
        if (rows.empty()) {
            // Fewer rows than counted: the table changed, and a refresh counts again.
            return;
        }
        samples_[position] = AnchorOf(rows.front(), sortColumns);
        ++(forwards ? sampledForward_ : sampledBackward_);
    }
}

void SqlRecordSource::ForgetSamples()
{
    // Resetting the counters with the map keeps Sample from looking up samples that no longer
    // exist.
    samples_.clear();
    sampledForward_ = 0;
    sampledBackward_ = 0;
}

SqlRecordSource::Anchor SqlRecordSource::AnchorOf(
    const std::vector<SqlValue>& values, const std::vector<std::size_t>& sortColumns) const
{
    Anchor anchor;
    anchor.reserve(sortColumns.size() + 1);
    for (std::size_t column : sortColumns) {
        // Sort values first, then the row key, so Read finds the key at index sortColumns.size().
        anchor.push_back(values[column]);
    }
    anchor.push_back(values[keyIndex_]);
    return anchor;
}

void SqlRecordSource::Remember(std::size_t row, const std::vector<SqlValue>& values,
    const std::vector<std::size_t>& sortColumns)
{
    anchors_[row] = AnchorOf(values, sortColumns);
    if (anchors_.size() > maxAnchors) {
        auto front = anchors_.begin();
        auto back = std::prev(anchors_.end());
        // Evicts whichever end of the map lies farther from the row just stored, as
        // RememberFromEnd does.
        anchors_.erase(row - front->first > back->first - row ? front : back);
    }
}

// [SECTION] SQL

std::string SqlRecordSource::Parameter(std::vector<SqlValue>& parameters, SqlValue value) const
{
    parameters.push_back(std::move(value));
    // Numbers a parameter by the list's size after the push, so the first one is $1.
    return dialect_.NumberedParameters ? "$" + std::to_string(parameters.size()) : "?";
}

std::string SqlRecordSource::FilterSql(
    const PagedQuery& query, std::vector<SqlValue>& parameters) const
{
    std::string sql;
    for (const auto& column : mapping_.Columns()) {
        if (column.Kind != ColumnKind::Text) {
            continue;
        }
        // Each text column binds its own copy of the pattern, since parameters are positional. The
        // ESCAPE '\' matches the backslashes ContainsPattern inserts.
        sql += (sql.empty() ? "(" : " OR ") + Quote(column.Name) + " " + dialect_.Like + " "
            + Parameter(parameters, ContainsPattern(query.Filter)) + " ESCAPE '\\'";
    }
    // A record without text matches no filter text.
    return sql.empty() ? "1 = 0" : sql + ")";
}

std::vector<std::vector<SqlValue>> SqlRecordSource::Read(const PagedQuery& query,
    const std::vector<std::size_t>& sortColumns, const Anchor* anchor, bool backwards,
    std::size_t offset, std::size_t limit)
{
    std::vector<SqlValue> parameters;
    std::vector<std::string> conditions;
    if (!query.Filter.empty()) {
        conditions.push_back(FilterSql(query, parameters));
    }
    std::size_t keys = sortColumns.size();
    // The row key breaks ties in the direction of the last sort key, so that one key and the
    // row key run the same way, as an index on that key holds them.
    auto descendingAt = [&](std::size_t level) {
        // Levels past the last sort key take that key's direction. The XOR with `backwards`
        // reverses every level for a backward read. Example: name DESC, read backwards, orders by
        // name ASC and then the key ASC.
        std::size_t key = std::min(level, keys == 0 ? 0 : keys - 1);
        return (keys > 0 && query.Sort[key].Descending) != backwards;
    };
    if (anchor != nullptr) {
        // Rows after the anchor in the order read, null being the smallest value. One key of
        // a value compares as a row value, which engines seek in an index directly.
        const auto& key = (*anchor)[keys];
        // A null anchor value cannot use the row comparison, since comparing null yields null.
        // Such a value takes the general path.
        bool single = keys == 1 && !std::holds_alternative<std::monostate>((*anchor)[0]);
        std::string condition;
        if (keys == 0) {
            condition = keyColumn_ + (descendingAt(0) ? " < " : " > ") + Parameter(parameters, key);
        } else if (single) {
            std::string column = Quote(mapping_.Columns()[sortColumns[0]].Name);
            bool descending = descendingAt(0);
            std::string value = Parameter(parameters, (*anchor)[0]);
            condition = "(" + column + ", " + keyColumn_ + ")" + (descending ? " < " : " > ") + "("
                + value + ", " + Parameter(parameters, key) + ")";
            // Null is the smallest value, so in descending order every null row comes after any
            // non-null anchor.
            if (descending) {
                condition = "(" + condition + " OR " + column + " IS NULL)";
            }
        } else {
            std::function<std::string(std::size_t)> after = [&](std::size_t level) -> std::string {
                bool descending = descendingAt(level);
                if (level == keys) {
                    return keyColumn_ + (descending ? " < " : " > ") + Parameter(parameters, key);
                }
                std::string column = Quote(mapping_.Columns()[sortColumns[level]].Name);
                const SqlValue& value = (*anchor)[level];
                // A null anchor in descending order is already among the last rows, so only nulls
                // with a later key follow. In ascending order, every non-null row follows, and so
                // do nulls with a later key.
                if (std::holds_alternative<std::monostate>(value)) {
                    return descending ? "(" + column + " IS NULL AND " + after(level + 1) + ")"
                                      : "(" + column + " IS NOT NULL OR (" + column
                            + " IS NULL AND " + after(level + 1) + "))";
                }
                // Rows strictly past the anchor's value at this level. Equal values fall to the
                // tie and compare at the next level, ending at the row key.
                std::string beyond = column + (descending ? " < " : " > ")
                    + Parameter(parameters, value)
                    + (descending ? " OR " + column + " IS NULL" : "");
                std::string tie = column + " = " + Parameter(parameters, value);
                return "(" + beyond + " OR (" + tie + " AND " + after(level + 1) + "))";
            };
            condition = after(0);
        }
        conditions.push_back(condition);
    }
    std::string sql = "SELECT " + selectList_ + " FROM " + Quote(table_);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    }
    sql += " ORDER BY ";
    for (std::size_t level = 0; level < keys; ++level) {
        bool descending = descendingAt(level);
        sql += Quote(mapping_.Columns()[sortColumns[level]].Name) + (descending ? " DESC" : " ASC");
        // Keeps null the smallest value on engines that would otherwise sort it differently,
        // matching the anchor conditions above.
        if (dialect_.ExplicitNulls) {
            sql += descending ? " NULLS LAST" : " NULLS FIRST";
        }
        sql += ", ";
    }
    // The row key comes last, so the order is total and an anchor falls at exactly one place in
    // it.
    sql += keyColumn_ + (descendingAt(keys) ? " DESC" : " ASC");
    // LIMIT and OFFSET are bound as parameters like every other value.
    sql += " LIMIT " + Parameter(parameters, static_cast<std::int64_t>(limit));
    sql += " OFFSET " + Parameter(parameters, static_cast<std::int64_t>(offset));

    std::vector<std::vector<SqlValue>> rows;
    rows.reserve(limit);
    // Runs on the read line while the caller holds mutex_.
    Run(Line::Read, sql, parameters,
        [&](std::vector<SqlValue>& row) { rows.push_back(std::move(row)); });
    return rows;
}

} // namespace grid
