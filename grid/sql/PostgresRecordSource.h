// PostgresRecordSource: a paged source on a table or view of a PostgreSQL server, read through
// a connection of its own whose transactions are read-only, with prepared statements kept for
// reuse. Built only when libpqxx is present.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "grid/sql/SqlRecordSource.h"

namespace grid {

/// A paged source on a table or view of a PostgreSQL server.
class PostgresRecordSource : public SqlRecordSource {
    TK_OBJECT(PostgresRecordSource, SqlRecordSource)
public:
    /// Reads `table` (a table or view, found on the search path) as records of type `Record`,
    /// keyed by its integer member `keyMember`, unique per row. `connection` is a libpq
    /// connection string ("host=/run/postgresql dbname=parcels"); it is used by the first query,
    /// so a server that refuses is reported like any failure.
    template <class Record>
    static std::shared_ptr<PostgresRecordSource> Open(
        std::string connection, std::string table, std::string keyMember)
    {
        return std::make_shared<PostgresRecordSource>(RecordMapping::Of<Record>(),
            std::move(connection), std::move(table), std::move(keyMember));
    }

    PostgresRecordSource(
        RecordMapping mapping, std::string connection, std::string table, std::string keyMember);
    ~PostgresRecordSource() override;

protected:
    void RunQuery(Line line, const std::string& sql, const std::vector<SqlValue>& parameters,
        const RowHandler& row) override;
    std::map<std::string, std::optional<ColumnKind>> DescribeTable() override;
    void Disconnect(Line line) override;
    /// The server's own estimate (pg_class.reltuples), kept up by VACUUM and ANALYZE.
    std::optional<std::size_t> EstimateTable() override;

private:
    /// A libpqxx connection (kept out of this header) and its prepared statements by their SQL.
    struct Connection;

    std::string connectionString_;
    std::array<std::unique_ptr<Connection>, LineCount> connections_;
};

} // namespace grid
