// SqliteRecordSource: a paged source on a table or view of an SQLite database file, read
// through a read-only connection of its own (a database in WAL mode is read while others
// write to it) with prepared statements kept for reuse.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "grid/sql/SqlRecordSource.h"

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace grid {

/// A paged source on a table or view of an SQLite database file.
class SqliteRecordSource : public SqlRecordSource {
    TK_OBJECT(SqliteRecordSource, SqlRecordSource)
public:
    /// How long a query waits for a writer's lock before it fails.
    static constexpr int BusyTimeoutMs = 2000;

    /// Reads `table` (a table or view) of the database file at `path` as records of type
    /// `Record`, keyed by the rowid or, for a view, by the integer member `keyMember`. The file
    /// is opened by the first query, so a missing file is reported like any failure.
    template <class Record>
    static std::shared_ptr<SqliteRecordSource> Open(
        std::string path, std::string table, std::optional<std::string> keyMember = {})
    {
        return std::make_shared<SqliteRecordSource>(
            RecordMapping::Of<Record>(), std::move(path), std::move(table), std::move(keyMember));
    }

    SqliteRecordSource(RecordMapping mapping, std::string path, std::string table,
        std::optional<std::string> keyMember);
    ~SqliteRecordSource() override;

protected:
    void RunQuery(Line line, const std::string& sql, const std::vector<SqlValue>& parameters,
        const RowHandler& row) override;
    std::map<std::string, std::optional<ColumnKind>> DescribeTable() override;
    void Disconnect(Line line) override;

private:
    /// A connection and the statements prepared on it.
    struct Connection {
        std::unique_ptr<SQLite::Database> Database;
        std::map<std::string, std::unique_ptr<SQLite::Statement>> Statements;
    };
    SQLite::Statement& Prepare(Connection& connection, const std::string& sql);

    std::string path_;
    std::array<Connection, LineCount> connections_;
};

} // namespace grid
