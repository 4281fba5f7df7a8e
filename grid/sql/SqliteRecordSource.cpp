/*
 * Runs the SQL that SqlRecordSource builds against an SQLite database file, and reports the
 * table's columns. Each line gets its own connection, opened read-only on its first query, and
 * caches the statements prepared on it by their SQL text. RunQuery binds the parameters and turns
 * each result row into SqlValues for the row handler. On any failure it drops that line's
 * connection, so the next query opens it afresh. DescribeTable reads the column names and declared
 * types and maps each type to a kind with KindOf.
 */
#include "grid/sql/SqliteRecordSource.h"

#include <algorithm>
#include <cctype>

#include <SQLiteCpp/SQLiteCpp.h>

namespace grid {

namespace {

/// The kind a declared column type gives its values (SQLite's affinity rules), or nothing
/// for a type that takes any value.
std::optional<ColumnKind> KindOf(const std::string& type)
{
    // Matching is on the uppercased type, and the order of the tests settles overlaps: "bigint"
    // becomes Integer and "VARCHAR(20)" becomes Text. "FLOATING POINT" becomes Integer, because
    // its "POINT" holds "INT" and that test comes first.
    std::string declared = type;
    std::transform(declared.begin(), declared.end(), declared.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
    if (has("INT")) {
        return ColumnKind::Integer;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        return ColumnKind::Text;
    }
    if (has("REAL") || has("FLOA") || has("DOUB")) {
        return ColumnKind::Real;
    }
    return std::nullopt;
}

} // namespace

SqliteRecordSource::SqliteRecordSource(RecordMapping mapping, std::string path, std::string table,
    std::optional<std::string> keyMember)
    : SqlRecordSource(std::move(mapping), std::move(table), std::move(keyMember), "rowid", {})
    , path_(std::move(path))
{
}

SqliteRecordSource::~SqliteRecordSource() = default;

void SqliteRecordSource::Disconnect(Line line)
{
    // The statements are destroyed before the database they were prepared on; the next Prepare on
    // this line opens a new connection.
    auto& connection = connections_[static_cast<std::size_t>(line)];
    connection.Statements.clear();
    connection.Database.reset();
}

SQLite::Statement& SqliteRecordSource::Prepare(Connection& connection, const std::string& sql)
{
    if (!connection.Database) {
        // One thread at a time uses a connection (SqlRecordSource holds its line), so SQLite's
        // own locking of it is not needed.
        connection.Database = std::make_unique<SQLite::Database>(
            path_, SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, BusyTimeoutMs);
        // Nothing this connection runs may write, whatever the statement.
        connection.Database->exec("PRAGMA query_only = 1");
    }
    // The first use of this SQL text adds an empty entry, which the next lines fill, so each
    // distinct text is prepared once per connection.
    auto& statement = connection.Statements[sql];
    if (!statement) {
        statement = std::make_unique<SQLite::Statement>(*connection.Database, sql);
    }
    return *statement;
}

void SqliteRecordSource::RunQuery(Line line, const std::string& sql,
    const std::vector<SqlValue>& parameters, const RowHandler& row)
{
    auto& connection = connections_[static_cast<std::size_t>(line)];
    try {
        SQLite::Statement& statement = Prepare(connection, sql);
        // A cached statement may still hold the position and values of its last run, so it starts
        // again from its first row with no values bound.
        statement.reset();
        statement.clearBindings();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // SQLite numbers statement parameters from 1.
            int index = static_cast<int>(i) + 1;
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::monostate>) {
                        // SQLiteCpp's bind without a value binds NULL.
                        statement.bind(index);
                    } else if constexpr (std::is_same_v<T, std::int64_t>) {
                        statement.bind(index, static_cast<int64_t>(value));
                    } else {
                        statement.bind(index, value);
                    }
                },
                parameters[i]);
        }
        std::vector<SqlValue> values;
        while (statement.executeStep()) {
            int columns = statement.getColumnCount();
            values.assign(static_cast<std::size_t>(columns), SqlValue());
            for (int c = 0; c < columns; ++c) {
                SQLite::Column column = statement.getColumn(c);
                auto& value = values[static_cast<std::size_t>(c)];
                if (column.isInteger()) {
                    value = static_cast<std::int64_t>(column.getInt64());
                } else if (column.isFloat()) {
                    value = column.getDouble();
                } else if (column.isText()) {
                    value = column.getString();
                } else if (!column.isNull()) {
                    // This error is not an SQLite::Exception, so the catch-all below drops the
                    // connection and passes the error on.
                    throw PagedSourceError("The column \"" + std::string(column.getName())
                        + "\" holds binary data, which no record member reads.");
                }
            }
            row(values);
        }
        // Resetting after the last row ends the statement's read, so the connection keeps no read
        // open between queries.
        statement.reset();
    } catch (const SQLite::Exception& error) {
        // The connection may be broken (a corrupt or replaced file): the next query opens it
        // again.
        Disconnect(line);
        throw PagedSourceError("SQLite (" + path_ + ", " + Quote(Table()) + "): " + error.what());
    } catch (...) {
        Disconnect(line);
        throw;
    }
}

std::map<std::string, std::optional<ColumnKind>> SqliteRecordSource::DescribeTable()
{
    return ReadColumns("SELECT name, type FROM pragma_table_info(?)", KindOf);
}

} // namespace grid
