/*
 * Runs the SQL source's statements on a PostgreSQL server. Each Line gets one connection, opened
 * on first use and set read-only. A statement is prepared once per connection, keyed by its SQL
 * text. Parameters are sent as text, and result fields become SqlValues by the server's type
 * identifier. Catalog queries describe the table's columns and estimate its rows. A failure drops
 * that line's connection and is rethrown as PagedSourceError.
 */
#include "grid/sql/PostgresRecordSource.h"

#include <charconv>
#include <optional>

#include <pqxx/pqxx>

namespace grid {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid), which never change.
constexpr pqxx::oid boolType = 16;
constexpr pqxx::oid int8Type = 20;
constexpr pqxx::oid int2Type = 21;
constexpr pqxx::oid int4Type = 23;
constexpr pqxx::oid float4Type = 700;
constexpr pqxx::oid float8Type = 701;
constexpr pqxx::oid numericType = 1700;

// Turns a parameter into text for the server. The empty alternative gives nothing, which is sent
// as NULL.
std::optional<std::string> AsText(const SqlValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        char buffer[32];
        // to_chars writes the shortest text that reads back as the same double, which fits in the
        // buffer.
        auto end = std::to_chars(std::begin(buffer), std::end(buffer), *real).ptr;
        return std::string(buffer, end);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return std::nullopt;
}

SqlValue FromField(const pqxx::field& field)
{
    if (field.is_null()) {
        return {};
    }
    switch (field.type()) {
    case boolType:
        // A boolean arrives as "t" or "f", so "t" becomes 1 and "f" becomes 0.
        return std::int64_t { field.c_str()[0] == 't' ? 1 : 0 };
    case int2Type:
    case int4Type:
    case int8Type:
        return field.as<std::int64_t>();
    case float4Type:
    case float8Type:
    case numericType:
        return field.as<double>();
    default:
        // Any other type, such as a date, is kept as the server's text for it.
        return std::string(field.c_str(), field.size());
    }
}

// The names are matched as format_type prints them without a modifier. Any other type, for example
// "date", gives nothing.
std::optional<ColumnKind> KindOf(const std::string& type)
{
    if (type == "smallint" || type == "integer" || type == "bigint" || type == "boolean") {
        return ColumnKind::Integer;
    }
    if (type == "real" || type == "double precision" || type == "numeric") {
        return ColumnKind::Real;
    }
    if (type == "text" || type == "character varying" || type == "character") {
        return ColumnKind::Text;
    }
    return std::nullopt;
}

} // namespace

struct PostgresRecordSource::Connection {
    explicit Connection(const std::string& options)
        : Link(options)
    {
    }
    pqxx::connection Link;
    std::map<std::string, std::string> Prepared;
};

PostgresRecordSource::PostgresRecordSource(
    RecordMapping mapping, std::string connection, std::string table, std::string keyMember)
    : SqlRecordSource(std::move(mapping), std::move(table), std::move(keyMember), {},
        Dialect { .NumberedParameters = true, .ExplicitNulls = true, .Like = "ILIKE" })
    , connectionString_(std::move(connection))
{
}

PostgresRecordSource::~PostgresRecordSource() = default;

void PostgresRecordSource::Disconnect(Line line)
{
    // Resetting closes the connection, and the next RunQuery on this line opens a new one.
    connections_[static_cast<std::size_t>(line)].reset();
}

void PostgresRecordSource::RunQuery(Line line, const std::string& sql,
    const std::vector<SqlValue>& parameters, const RowHandler& row)
{
    auto& connection = connections_[static_cast<std::size_t>(line)];
    try {
        if (!connection) {
            connection = std::make_unique<Connection>(connectionString_);
            // Nothing this connection runs may write, whatever the statement.
            pqxx::nontransaction setup(connection->Link);
            setup.exec("SET default_transaction_read_only = on");
        }
        // The first use of some SQL inserts an empty name. The name then takes the map's size, so
        // the first statement becomes "rgk_paged_1", and names stay unique because the map only
        // grows.
        auto& name = connection->Prepared[sql];
        if (name.empty()) {
            name = "rgk_paged_" + std::to_string(connection->Prepared.size());
            connection->Link.prepare(name, sql);
        }
        // A parameter with no text becomes a NULL parameter.
        std::vector<std::optional<std::string>> texts;
        texts.reserve(parameters.size());
        for (const auto& parameter : parameters) {
            texts.push_back(AsText(parameter));
        }
        pqxx::read_transaction transaction(connection->Link);
        pqxx::result result
            = transaction.exec_prepared(name, pqxx::prepare::make_dynamic_params(texts));
        std::vector<SqlValue> values;
        for (const auto& fields : result) {
            // One vector is reused for every row, so the handler must copy whatever it keeps.
            values.clear();
            for (const auto& field : fields) {
                values.push_back(FromField(field));
            }
            row(values);
        }
    } catch (const PagedSourceError&) {
        // Errors already in the source's own form, such as a record that does not fit its mapping,
        // pass on unchanged and keep the connection.
        throw;
    } catch (const std::exception& error) {
        // A dropped connection or a failed statement: the next query connects again.
        Disconnect(line);
        throw PagedSourceError("PostgreSQL (" + Quote(Table()) + "): " + error.what());
    }
}

std::map<std::string, std::optional<ColumnKind>> PostgresRecordSource::DescribeTable()
{
    // The catalog itself: information_schema's view of it takes several times as long to read
    // on a new connection, which the first rows wait for.
    return ReadColumns("SELECT attname::text, format_type(atttypid, NULL) FROM pg_attribute "
                       "WHERE attrelid = to_regclass(quote_ident($1)) AND attnum > 0 "
                       "AND NOT attisdropped",
        KindOf);
}

std::optional<std::size_t> PostgresRecordSource::EstimateTable()
{
    // Below zero: never vacuumed nor analysed; a view has no tuples of its own.
    double tuples = -1;
    // Parameter $1 is the table name. An unknown name, or anything other than an ordinary table
    // (relkind 'r'), returns no row, which leaves tuples at -1.
    Run(Line::Read,
        "SELECT reltuples::float8 FROM pg_class WHERE oid = to_regclass(quote_ident($1)) "
        "AND relkind = 'r'",
        { SqlValue(Table()) }, [&](std::vector<SqlValue>& values) {
            if (const auto* number = std::get_if<double>(&values.at(0))) {
                tuples = *number;
            }
        });
    // Zero also gives nothing. For example, 1234.0 gives 1234.
    if (tuples > 0) {
        return static_cast<std::size_t>(tuples);
    }
    return std::nullopt;
}

} // namespace grid
