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
    return "a value";
}

/// The filter text as a LIKE pattern that matches it anywhere, its wildcards taken literally.
std::string ContainsPattern(const std::string& text)
{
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
    if (table_.empty()) {
        throw tk::ArgumentError("A paged source needs the name of a table or view.");
    }
    for (const auto& column : mapping_.Columns()) {
        selectList_ += (selectList_.empty() ? "" : ", ") + Quote(column.Name);
    }
    if (keyMember) {
        auto index = mapping_.IndexOf(*keyMember);
        if (!index || mapping_.Columns()[*index].Kind != ColumnKind::Integer) {
            throw tk::ArgumentError("The key \"" + *keyMember + "\" is not an integer member of "
                + mapping_.RecordName() + ".");
        }
        keyIndex_ = *index;
        keyColumn_ = Quote(*keyMember);
    } else {
        keyColumn_ = std::move(rowKey);
        selectList_ += ", " + keyColumn_;
    }
}

std::string SqlRecordSource::Quote(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

void SqlRecordSource::CheckTable()
{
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
    std::lock_guard lock(mutex_);
    counts_.clear();
    anchors_.clear();
    checked_ = false;
    // A file replaced or removed since is seen by the next query, not hidden by an open handle.
    Disconnect();
}

// [SECTION] Counting and fetching

std::size_t SqlRecordSource::CountRows(const PagedQuery& query)
{
    std::lock_guard lock(mutex_);
    CheckTable();
    return CountLocked(query);
}

std::size_t SqlRecordSource::CountLocked(const PagedQuery& query)
{
    if (auto known = counts_.find(query.Filter); known != counts_.end()) {
        return known->second;
    }
    std::vector<SqlValue> parameters;
    std::string sql = "SELECT count(*) FROM " + Quote(table_);
    if (!query.Filter.empty()) {
        sql += " WHERE " + FilterSql(query, parameters);
    }
    std::size_t count = 0;
    ++statements_;
    RunQuery(sql, parameters, [&](std::vector<SqlValue>& row) {
        if (const auto* number = std::get_if<std::int64_t>(&row.at(0))) {
            count = static_cast<std::size_t>(*number);
        }
    });
    counts_[query.Filter] = count;
    return count;
}

std::vector<std::size_t> SqlRecordSource::SortColumns(const PagedQuery& query) const
{
    std::vector<std::size_t> columns;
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

std::vector<PagedRow> SqlRecordSource::FetchRows(
    const PagedQuery& query, std::size_t first, std::size_t count)
{
    std::lock_guard lock(mutex_);
    CheckTable();
    auto sortColumns = SortColumns(query);
    if (!(query == anchorQuery_)) {
        anchors_.clear();
        anchorQuery_ = query;
    }
    if (count == 0) {
        return {};
    }
    std::size_t last = first + count - 1;
    // Start from the known row nearest to the block: the fewer rows skipped, the cheaper.
    std::size_t offset = first;
    const Anchor* anchor = nullptr;
    bool backwards = false;
    auto next = anchors_.lower_bound(first);
    if (next != anchors_.begin()) {
        auto before = std::prev(next);
        offset = first - before->first - 1;
        anchor = &before->second;
    }
    if (auto after = anchors_.upper_bound(last);
        after != anchors_.end() && after->first - last - 1 < offset) {
        offset = after->first - last - 1;
        anchor = &after->second;
        backwards = true;
    }
    if (offset > 0) {
        std::size_t total = CountLocked(query);
        if (first >= total) {
            return {};
        }
        last = std::min(last, total - 1);
        if (total - 1 - last < offset) {
            offset = total - 1 - last;
            anchor = nullptr;
            backwards = true;
        }
    }
    std::size_t limit = backwards ? last - first + 1 : count;
    skipped_ += offset;
    auto rows = Read(query, sortColumns, anchor, backwards, offset, limit);
    if (backwards) {
        std::reverse(rows.begin(), rows.end());
    }
    if (rows.empty()) {
        return {};
    }
    std::size_t start = backwards ? last + 1 - rows.size() : first;
    Remember(start, rows.front(), sortColumns);
    Remember(start + rows.size() - 1, rows.back(), sortColumns);

    std::vector<PagedRow> result;
    result.reserve(rows.size());
    std::size_t members = mapping_.Columns().size();
    for (auto& values : rows) {
        const auto* key = std::get_if<std::int64_t>(&values[keyIndex_]);
        if (key == nullptr) {
            throw PagedSourceError("A row of " + Quote(table_) + " has no integer key.");
        }
        result.push_back({ *key, mapping_.Make(std::span(values.data(), members)) });
    }
    return result;
}

void SqlRecordSource::Remember(std::size_t row, const std::vector<SqlValue>& values,
    const std::vector<std::size_t>& sortColumns)
{
    Anchor anchor;
    anchor.reserve(sortColumns.size() + 1);
    for (std::size_t column : sortColumns) {
        anchor.push_back(values[column]);
    }
    anchor.push_back(values[keyIndex_]);
    anchors_[row] = std::move(anchor);
    if (anchors_.size() > maxAnchors) {
        auto front = anchors_.begin();
        auto back = std::prev(anchors_.end());
        anchors_.erase(row - front->first > back->first - row ? front : back);
    }
}

// [SECTION] SQL

std::string SqlRecordSource::Parameter(std::vector<SqlValue>& parameters, SqlValue value) const
{
    parameters.push_back(std::move(value));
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
        std::size_t key = std::min(level, keys == 0 ? 0 : keys - 1);
        return (keys > 0 && query.Sort[key].Descending) != backwards;
    };
    if (anchor != nullptr) {
        // Rows after the anchor in the order read, null being the smallest value. One key of
        // a value compares as a row value, which engines seek in an index directly.
        const auto& key = (*anchor)[keys];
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
                if (std::holds_alternative<std::monostate>(value)) {
                    return descending ? "(" + column + " IS NULL AND " + after(level + 1) + ")"
                                      : "(" + column + " IS NOT NULL OR (" + column
                            + " IS NULL AND " + after(level + 1) + "))";
                }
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
        if (dialect_.ExplicitNulls) {
            sql += descending ? " NULLS LAST" : " NULLS FIRST";
        }
        sql += ", ";
    }
    sql += keyColumn_ + (descendingAt(keys) ? " DESC" : " ASC");
    sql += " LIMIT " + Parameter(parameters, static_cast<std::int64_t>(limit));
    sql += " OFFSET " + Parameter(parameters, static_cast<std::int64_t>(offset));

    std::vector<std::vector<SqlValue>> rows;
    rows.reserve(limit);
    ++statements_;
    RunQuery(sql, parameters, [&](std::vector<SqlValue>& row) { rows.push_back(std::move(row)); });
    return rows;
}

} // namespace grid
